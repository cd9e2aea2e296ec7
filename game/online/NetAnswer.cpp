/*
 * Turns the text of a server answer into a NetAnswer, which counts as a success only when its
 * "error" reads as the integer 0. EnvelopeCode reads that code, and ReadNetAnswer fills in the
 * rest around it.
 */
#include "online/NetAnswer.h"

#include <charconv>
#include <optional>
#include <system_error>

using Json = engine::json::Json;

// "error" as a number or as a decimal text.
std::optional<long long> EnvelopeCode(const engine::json::Json& envelope)
{
    const auto found = envelope.find("error");
    if (found == envelope.end()) return std::nullopt;
    if (found->is_number_integer()) return found->get<long long>();
    if (!found->is_string()) return std::nullopt;
    const std::string& text = found->get_ref<const std::string&>();
    long long code = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), code);
    // The whole text must be the number: "1008" gives 1008, while "1008x", "" and a value too
    // large for long long give nothing.
    if (status != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return code;
}

NetAnswer ReadNetAnswer(std::string_view body)
{
    NetAnswer answer;
    std::optional<Json> envelope = engine::json::Parse(body);
    const std::optional<long long> code =
        envelope && envelope->is_object() ? EnvelopeCode(*envelope) : std::optional<long long>();
    // The code stays empty here, which tells an unreadable body from a refusal by the server.
    if (!code) {
        answer.failure = "Invalid answer: the body is not a JSON object with an integer \"error\"";
        return answer;
    }
    answer.code = code;
    const auto data = envelope->find("data");
    if (data != envelope->end()) answer.data = *data;
    if (*code != 0) {
        const auto msg = envelope->find("msg");
        answer.failure = msg != envelope->end() && msg->is_string() ? msg->get<std::string>() : std::string();
        return answer;
    }
    answer.isSuccess = true;
    return answer;
}
