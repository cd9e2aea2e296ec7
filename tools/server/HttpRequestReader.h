#pragma once
// Reads HTTP/1.1 requests out of the bytes of one connection, one request at a time, within
// HttpLimits. No I/O: the server appends what it receives and asks for the next request.
// Strict where a lenient reading would let two servers see different requests: a CR or LF
// outside a CRLF, a folded line, a missing (HTTP/1.1) or repeated Host, two framings of one body
// are refused. Empty lines before a request line are skipped.
#include "tools/server/HttpServer.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace server {

class HttpRequestReader {
public:
    enum class Phase {
        Idle,     // between requests, nothing of the next one buffered
        Header,   // part of a header block has arrived
        Body,     // the header block is read, the body is arriving
        Ready,    // a whole request is read: take it
        Refused,  // the request broke a limit or the protocol: answer RefusalStatus() and close
    };

    explicit HttpRequestReader(const HttpLimits& limits) : limits_(limits) {}

    void Append(std::string_view bytes) { in_.append(bytes); }
    // Moves on as far as the buffered bytes allow and returns the phase reached.
    Phase Advance();
    Phase CurrentPhase() const { return phase_; }
    // The finished request (in Ready); the reader goes back to Idle for the next one.
    HttpRequest Take();
    // The request being read, as far as its header block has been parsed (all of it from Body on).
    const HttpRequest& Head() const { return request_; }
    // The client address the request is taken to come from (the connection's peer by default).
    void SetClient(std::string client) { request_.peer = std::move(client); }

    // Valid from the end of the header block on.
    bool KeepAlive() const { return keepAlive_; }
    // An HTTP/1.1 client waits for "100 Continue" before it sends the body.
    bool ExpectsContinue() const { return expectsContinue_; }
    // The answer carries no body (valid once the request line is read).
    bool IsHead() const { return isHead_; }
    int RefusalStatus() const { return refusal_; }
    // What was wrong, for the log line (static text).
    const char* RefusalReason() const { return refusalReason_; }
    // Bytes buffered and not yet part of a taken request.
    size_t Buffered() const { return in_.size(); }

    void SetPeer(std::string peer) { peer_ = std::move(peer); }

private:
    Phase Refuse(int status, const char* reason);
    // 0, or the status to refuse with (and refusalReason_ set).
    int ScanHeader();
    int ParseHead(size_t headerEnd);
    int DecodeChunks();
    int Fail(int status, const char* reason);

    const HttpLimits& limits_;
    std::string in_;
    std::string peer_;
    Phase phase_ = Phase::Idle;
    HttpRequest request_;
    size_t scanned_ = 0;  // header bytes checked so far
    size_t headerEnd_ = std::string::npos;
    bool keepAlive_ = true;
    bool expectsContinue_ = false;
    bool isHead_ = false;
    bool chunked_ = false;
    size_t contentLength_ = 0;
    size_t chunkPos_ = 0;  // where the undecoded part of a chunked body starts in in_
    bool chunksDone_ = false;
    int refusal_ = 0;
    const char* refusalReason_ = "";
};

}  // namespace server
