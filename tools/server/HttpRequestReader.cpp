#include "tools/server/HttpRequestReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>

namespace server {
namespace {

constexpr size_t kMaxChunkLine = 1024;

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool IsTokenChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
    return std::strchr("()<>@,;:\\\"/[]?={}", c) == nullptr;
}

bool IsToken(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar); }

}  // namespace

HttpRequestReader::Phase HttpRequestReader::Refuse(int status)
{
    refusal_ = status;
    in_.clear();
    return phase_ = Phase::Refused;
}

HttpRequest HttpRequestReader::Take()
{
    HttpRequest taken = std::move(request_);
    request_ = HttpRequest{};
    phase_ = Phase::Idle;
    return taken;
}

HttpRequestReader::Phase HttpRequestReader::Advance()
{
    if (phase_ == Phase::Idle && !in_.empty()) phase_ = Phase::Header;
    if (phase_ == Phase::Header) {
        const size_t headerEnd = in_.find("\r\n\r\n");
        if (headerEnd == std::string::npos) {
            return in_.size() > limits_.maxHeaderBytes ? Refuse(431) : phase_;
        }
        if (headerEnd + 4 > limits_.maxHeaderBytes) return Refuse(431);
        if (const int status = ParseHead(headerEnd); status != 0) return Refuse(status);
        in_.erase(0, headerEnd + 4);
        phase_ = Phase::Body;
    }
    if (phase_ == Phase::Body) {
        if (chunked_) {
            const int state = DecodeChunks();
            if (state == 0) return phase_;
            if (state != 1) return Refuse(state);
        } else {
            if (in_.size() < contentLength_) return phase_;
            request_.body = in_.substr(0, contentLength_);
            in_.erase(0, contentLength_);
        }
        phase_ = Phase::Ready;
    }
    return phase_;
}

// Parses the header block at the front of in_ (it ends at headerEnd). 0, or the status to refuse with.
int HttpRequestReader::ParseHead(size_t headerEnd)
{
    HttpRequest& request = request_;
    request = HttpRequest{};
    request.peer = peer_;
    const std::string_view head(in_.data(), headerEnd);
    size_t lineStart = 0;
    bool first = true;
    std::optional<size_t> contentLength;
    bool hasTransferEncoding = false;
    bool closeAsked = false;
    bool keepAliveAsked = false;
    bool http10 = false;
    while (lineStart < head.size()) {
        size_t lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = head.size();
        const std::string_view line = head.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        if (line.find('\0') != std::string_view::npos) return 400;
        if (first) {
            first = false;
            const size_t space1 = line.find(' ');
            const size_t space2 = space1 == std::string_view::npos ? space1 : line.find(' ', space1 + 1);
            if (space2 == std::string_view::npos) return 400;
            const std::string_view method = line.substr(0, space1);
            const std::string_view target = line.substr(space1 + 1, space2 - space1 - 1);
            const std::string_view version = line.substr(space2 + 1);
            if (!IsToken(method) || target.empty() || target.front() != '/') return 400;
            if (version == "HTTP/1.0") {
                http10 = true;
            } else if (version != "HTTP/1.1") {
                return 400;
            }
            request.method = method;
            const size_t question = target.find('?');
            request.path = target.substr(0, question);
            if (question != std::string_view::npos) request.query = target.substr(question + 1);
            continue;
        }
        // Folded lines and names with spaces before the colon are how requests get smuggled.
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return 400;
        if (request.headers.size() >= limits_.maxHeaderCount) return 431;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = Trim(line.substr(colon + 1));
        if (EqualsNoCase(name, "Content-Length")) {
            size_t length = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (value.empty() || error != std::errc() || end != value.data() + value.size()) return 400;
            if (contentLength && *contentLength != length) return 400;
            contentLength = length;
        } else if (EqualsNoCase(name, "Transfer-Encoding")) {
            if (!EqualsNoCase(value, "chunked") || hasTransferEncoding) return 501;
            hasTransferEncoding = true;
        } else if (EqualsNoCase(name, "Connection")) {
            closeAsked = closeAsked || EqualsNoCase(value, "close");
            keepAliveAsked = keepAliveAsked || EqualsNoCase(value, "keep-alive");
        }
        request.headers.emplace_back(name, value);
    }
    if (first) return 400;
    if (hasTransferEncoding && contentLength) return 400;
    if (contentLength && *contentLength > limits_.maxBodyBytes) return 413;
    keepAlive_ = http10 ? keepAliveAsked && !closeAsked : !closeAsked;
    chunked_ = hasTransferEncoding;
    contentLength_ = contentLength.value_or(0);
    chunkPos_ = 0;
    chunksDone_ = false;
    expectsContinue_ = EqualsNoCase(request.Header("Expect"), "100-continue") && (chunked_ || contentLength_ > 0);
    return 0;
}

// Decodes as much of a chunked body as has arrived. 0 while going, 1 when complete, or a status.
int HttpRequestReader::DecodeChunks()
{
    std::string& in = in_;
    std::string& body = request_.body;
    while (!chunksDone_) {
        const size_t lineEnd = in.find("\r\n", chunkPos_);
        if (lineEnd == std::string::npos) return in.size() - chunkPos_ > kMaxChunkLine ? 400 : 0;
        if (lineEnd - chunkPos_ > kMaxChunkLine) return 400;
        std::string_view sizeText(in.data() + chunkPos_, lineEnd - chunkPos_);
        sizeText = Trim(sizeText.substr(0, sizeText.find(';')));
        size_t size = 0;
        const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
        if (sizeText.empty() || error != std::errc() || end != sizeText.data() + sizeText.size()) {
            return error == std::errc::result_out_of_range ? 413 : 400;
        }
        if (size > limits_.maxBodyBytes - body.size()) return 413;
        if (size == 0) {
            chunkPos_ = lineEnd + 2;
            chunksDone_ = true;
            break;
        }
        if (in.size() < lineEnd + 2 + size + 2) return 0;
        if (in.compare(lineEnd + 2 + size, 2, "\r\n") != 0) return 400;
        body.append(in, lineEnd + 2, size);
        chunkPos_ = lineEnd + 2 + size + 2;
    }
    // Trailer lines, up to the empty line; they are read and dropped.
    for (;;) {
        const size_t lineEnd = in.find("\r\n", chunkPos_);
        if (lineEnd == std::string::npos) return in.size() - chunkPos_ > limits_.maxHeaderBytes ? 431 : 0;
        const bool isEnd = lineEnd == chunkPos_;
        chunkPos_ = lineEnd + 2;
        if (isEnd) break;
    }
    in.erase(0, chunkPos_);
    return 1;
}

std::string HttpRequest::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (EqualsNoCase(key, name)) return value;
    }
    return {};
}

}  // namespace server
