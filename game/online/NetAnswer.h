#pragma once
// What the body of a game server answer says, apart from the transport.
#include "engine/json/JsonCodec.h"

#include <optional>
#include <string>
#include <string_view>

struct NetAnswer {
    bool isSuccess = false;
    std::string failure;            // the envelope's "msg", or why there is no envelope
    std::optional<long long> code;  // the envelope's "error"; nothing when no envelope came back
    engine::json::Json data;        // the envelope's "data" (a refusal may carry one too)
};

// Reads the envelope {"error", "msg", "data"}. Bodies that are not JSON, nest too deep or lack
// an integer "error" are failures, never exceptions.
NetAnswer ReadNetAnswer(std::string_view body);

// An envelope's "error" as a number or as a decimal text; nothing when it is neither.
std::optional<long long> EnvelopeCode(const engine::json::Json& envelope);
