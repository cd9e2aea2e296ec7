/*
 * Turns the bytes of one connection into requests with a phase machine that stops wherever the
 * input runs out and resumes on the next call. Advance scans for the end of the header block,
 * parses it, then collects the body by length or by chunks; Take hands the request out and leaves
 * any pipelined bytes in the buffer. The helpers return 0 to go on or an HTTP status, and Advance
 * turns a status into the Refused phase. Positions count from the front of in_, so erasing from it
 * goes together with resetting them.
 */
#include "tools/server/HttpRequestReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>

namespace server {
namespace {

// Longest chunk-size line accepted, extensions included; it bounds how much is buffered while
// waiting for the line's CRLF.
constexpr size_t kMaxChunkLine = 1024;
// A connection's read buffer above this is given back once a request has been taken from it.
constexpr size_t kKeptBufferBytes = 64 * 1024;

// The sizes are compared first because std::equal reads as many characters of b as a has.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast matters: std::tolower is undefined for a negative char.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Strips only spaces and tabs, so another stray character stays in the value and fails the strict
// number and coding checks.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Refuses control characters, the space, DEL and bytes from 0x80 up, then the separators HTTP
// keeps out of method and header names.
bool IsTokenChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
    return std::strchr("()<>@,;:\\\"/[]?={}", c) == nullptr;
}

bool IsToken(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar); }

}  // namespace

// Drops the buffered bytes too: after a protocol error nobody can tell where the next request
// would start. Advance has no branch for Refused, so the phase stays as it is on further calls.
HttpRequestReader::Phase HttpRequestReader::Refuse(int status, const char* reason)
{
    refusal_ = status;
    refusalReason_ = reason;
    in_.clear();
    return phase_ = Phase::Refused;
}

// Only records the reason and passes the status through, so a check can fail in one return
// statement; the phase changes later, in Refuse.
int HttpRequestReader::Fail(int status, const char* reason)
{
    refusalReason_ = reason;
    return status;
}

// Call it only in Ready, and read IsHead before it, because the flag is cleared here for the next
// request.
HttpRequest HttpRequestReader::Take()
{
    HttpRequest taken = std::move(request_);
    // A moved-from request has unspecified contents, so it is replaced by an empty one; Head()
    // then shows no stale method or path.
    request_ = HttpRequest{};
    phase_ = Phase::Idle;
    isHead_ = false;
    // The buffer of a large body is not kept for the connection's next request.
    if (in_.capacity() > kKeptBufferBytes && in_.size() < in_.capacity() / 4) in_.shrink_to_fit();
    return taken;
}

// The phases follow each other without a return, so a request that came in one read goes from Idle
// to Ready in one call.
HttpRequestReader::Phase HttpRequestReader::Advance()
{
    if (phase_ == Phase::Idle && !in_.empty()) phase_ = Phase::Header;
    if (phase_ == Phase::Header) {
        if (const int status = ScanHeader(); status != 0) return Refuse(status, refusalReason_);
        if (headerEnd_ == std::string::npos) return phase_;
        // Both scan positions are reset before parsing, since the erase below shifts the buffer
        // and the next header block has to be scanned from 0.
        const size_t headerEnd = headerEnd_;
        headerEnd_ = std::string::npos;
        scanned_ = 0;
        if (const int status = ParseHead(headerEnd); status != 0) return Refuse(status, refusalReason_);
        // The 4 bytes are the closing CRLFCRLF; after this the body starts at the front of in_.
        in_.erase(0, headerEnd + 4);
        phase_ = Phase::Body;
    }
    if (phase_ == Phase::Body) {
        if (chunked_) {
            const int state = DecodeChunks();
            if (state == 0) return phase_;
            // Besides 0 and 1, DecodeChunks returns only HTTP statuses, so one int can carry all
            // three outcomes.
            if (state != 1) return Refuse(state, refusalReason_);
        } else {
            // A request without a body has length 0 and passes at once.
            if (in_.size() < contentLength_) return phase_;
            request_.body = in_.substr(0, contentLength_);
            in_.erase(0, contentLength_);
        }
        phase_ = Phase::Ready;
    }
    return phase_;
}

// Checks the header block's bytes as they arrive and finds its end (headerEnd_). Empty lines
// before the request line are dropped, as HTTP/1.1 allows between pipelined requests; a CR or LF
// that is not part of a CRLF is refused at once, since servers and proxies split such lines
// differently.
int HttpRequestReader::ScanHeader()
{
    // Done only while nothing has been scanned, so an empty line later on still counts as the end
    // of the block. A lone CR leaves scanned_ at 0, and the skip works again once its LF has come.
    if (scanned_ == 0) {
        size_t skip = 0;
        while (in_.size() - skip >= 2 && in_[skip] == '\r' && in_[skip + 1] == '\n') skip += 2;
        if (skip > 0) in_.erase(0, skip);
    }
    // scanned_ survives between calls, so a block arriving byte by byte is not scanned from its
    // start each time.
    for (; scanned_ < in_.size(); ++scanned_) {
        if (scanned_ >= limits_.maxHeaderBytes) return Fail(431, "header block too large");
        const char c = in_[scanned_];
        if (c == '\0') return Fail(400, "NUL in the header block");
        if (c == '\r') {
            // The break leaves scanned_ on the CR, which is looked at again with the next bytes.
            if (scanned_ + 1 == in_.size()) break;  // its LF may be in the next read
            if (in_[scanned_ + 1] != '\n') return Fail(400, "bare CR in the header block");
        } else if (c == '\n') {
            if (scanned_ == 0 || in_[scanned_ - 1] != '\r') return Fail(400, "bare LF in the header block");
            // For "GET / HTTP/1.1", CRLF, "Host: a", CRLF, CRLF the last LF is at 26, so
            // headerEnd_ becomes 23, just after "a", and Advance erases 27 bytes.
            if (scanned_ >= 3 && in_.compare(scanned_ - 3, 4, "\r\n\r\n") == 0) {
                headerEnd_ = scanned_ - 3;
                return 0;
            }
        }
    }
    return 0;
}

// Parses the header block at the front of in_ (it ends at headerEnd). 0, or the status to refuse with.
int HttpRequestReader::ParseHead(size_t headerEnd)
{
    HttpRequest& request = request_;
    request = HttpRequest{};
    request.peer = peer_;
    isHead_ = false;
    // A view into in_, valid because the buffer is not changed while parsing. The closing CRLFCRLF
    // is left out, so the last line has no CRLF and ends at head.size().
    const std::string_view head(in_.data(), headerEnd);
    size_t lineStart = 0;
    bool first = true;
    std::optional<size_t> contentLength;
    bool hasTransferEncoding = false;
    bool closeAsked = false;
    bool keepAliveAsked = false;
    bool http10 = false;
    int hostCount = 0;
    while (lineStart < head.size()) {
        size_t lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = head.size();
        const std::string_view line = head.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        if (first) {
            first = false;
            const size_t space1 = line.find(' ');
            const size_t space2 = space1 == std::string_view::npos ? space1 : line.find(' ', space1 + 1);
            if (space2 == std::string_view::npos) return Fail(400, "malformed request line");
            const std::string_view method = line.substr(0, space1);
            const std::string_view target = line.substr(space1 + 1, space2 - space1 - 1);
            // Everything after the second space is the version, so "GET /a b HTTP/1.1" yields "b
            // HTTP/1.1" and is refused.
            const std::string_view version = line.substr(space2 + 1);
            if (!IsToken(method) || target.empty() || target.front() != '/') return Fail(400, "malformed request line");
            if (version == "HTTP/1.0") {
                http10 = true;
            } else if (version != "HTTP/1.1") {
                return Fail(400, "unsupported HTTP version");
            }
            request.method = method;
            isHead_ = method == "HEAD";
            const size_t question = target.find('?');
            // Split at the first question mark: "/a?b=1?c" gives the path "/a" and the query
            // "b=1?c". Without one, npos takes the whole target.
            request.path = target.substr(0, question);
            if (question != std::string_view::npos) request.query = target.substr(question + 1);
            continue;
        }
        // Folded lines and names with spaces before the colon are how requests get smuggled.
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return Fail(400, "malformed header line");
        if (request.headers.size() >= limits_.maxHeaderCount) return Fail(431, "too many headers");
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = Trim(line.substr(colon + 1));
        if (EqualsNoCase(name, "Content-Length")) {
            size_t length = 0;
            // from_chars takes no sign or leading space for an unsigned type and reports overflow;
            // the test of end refuses trailing text such as "12a" or "5, 5".
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (value.empty() || error != std::errc() || end != value.data() + value.size()) {
                return Fail(400, "malformed Content-Length");
            }
            if (contentLength && *contentLength != length) return Fail(400, "two different Content-Lengths");
            contentLength = length;
        } else if (EqualsNoCase(name, "Transfer-Encoding")) {
            // Only a single "chunked" is decoded; "gzip, chunked" or a second such header gets
            // 501.
            if (!EqualsNoCase(value, "chunked") || hasTransferEncoding) return Fail(501, "transfer coding not supported");
            hasTransferEncoding = true;
        } else if (EqualsNoCase(name, "Connection")) {
            closeAsked = closeAsked || EqualsNoCase(value, "close");
            keepAliveAsked = keepAliveAsked || EqualsNoCase(value, "keep-alive");
        } else if (EqualsNoCase(name, "Host")) {
            ++hostCount;
        }
        request.headers.emplace_back(name, value);
    }
    if (first) return Fail(400, "malformed request line");
    // Which site a request is for must be unambiguous, and HTTP/1.1 must name it.
    if (hostCount > 1) return Fail(400, "two Host headers");
    if (hostCount == 0 && !http10) return Fail(400, "no Host header");
    if (hasTransferEncoding && contentLength) return Fail(400, "Content-Length and chunked together");
    if (contentLength && *contentLength > limits_.maxBodyBytes) return Fail(413, "body too large");
    // HTTP/1.1 stays open unless close was asked, HTTP/1.0 closes unless keep-alive was asked;
    // close wins when both appear.
    keepAlive_ = http10 ? keepAliveAsked && !closeAsked : !closeAsked;
    chunked_ = hasTransferEncoding;
    contentLength_ = contentLength.value_or(0);
    chunkPos_ = 0;
    chunksDone_ = false;
    // An HTTP/1.0 client does not know 100 Continue and sends its body regardless.
    expectsContinue_ = !http10 && EqualsNoCase(request.Header("Expect"), "100-continue") && (chunked_ || contentLength_ > 0);
    return 0;
}

// Decodes as much of a chunked body as has arrived. 0 while going, 1 when complete, or a status.
int HttpRequestReader::DecodeChunks()
{
    std::string& in = in_;
    std::string& body = request_.body;
    while (!chunksDone_) {
        const size_t lineEnd = in.find("\r\n", chunkPos_);
        if (lineEnd == std::string::npos) return in.size() - chunkPos_ > kMaxChunkLine ? Fail(400, "bad chunk framing") : 0;
        if (lineEnd - chunkPos_ > kMaxChunkLine) return Fail(400, "bad chunk framing");
        std::string_view sizeText(in.data() + chunkPos_, lineEnd - chunkPos_);
        sizeText = Trim(sizeText.substr(0, sizeText.find(';')));
        size_t size = 0;
        // The size is hexadecimal and ends before any extension: "1a;x=y" means 26 bytes.
        const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
        if (sizeText.empty() || error != std::errc() || end != sizeText.data() + sizeText.size()) {
            return error == std::errc::result_out_of_range ? Fail(413, "body too large") : Fail(400, "bad chunk framing");
        }
        // Written as a subtraction because body.size() + size could wrap for a huge size; the body
        // never exceeds the cap, so this side cannot.
        if (size > limits_.maxBodyBytes - body.size()) return Fail(413, "body too large");
        if (size == 0) {
            chunkPos_ = lineEnd + 2;
            // Remembered across calls, so that a trailer line arriving later is not read as a
            // chunk size.
            chunksDone_ = true;
            break;
        }
        if (in.size() < lineEnd + 2 + size + 2) return 0;
        if (in.compare(lineEnd + 2 + size, 2, "\r\n") != 0) return Fail(400, "bad chunk framing");
        body.append(in, lineEnd + 2, size);
        chunkPos_ = lineEnd + 2 + size + 2;
    }
    // Trailer lines, up to the empty line; they are read and dropped.
    for (;;) {
        const size_t lineEnd = in.find("\r\n", chunkPos_);
        if (lineEnd == std::string::npos) {
            return in.size() - chunkPos_ > limits_.maxHeaderBytes ? Fail(431, "trailer too large") : 0;
        }
        const bool isEnd = lineEnd == chunkPos_;
        chunkPos_ = lineEnd + 2;
        if (isEnd) break;
    }
    in.erase(0, chunkPos_);
    return 1;
}

// Returns a copy; a missing header and one with an empty value look the same to the caller.
std::string HttpRequest::Header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (EqualsNoCase(key, name)) return value;
    }
    return {};
}

}  // namespace server
