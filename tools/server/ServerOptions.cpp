/*
 * Fills a ServerOptions from an argument list and an optional JSON settings file, stopping at the
 * first bad value with a one-line error. ParseServerOptions walks the arguments twice: first to
 * load settings files, then to apply flags over what they set. Both sources store into the same
 * struct and share the port and proxy helpers, so a value is held to the same form wherever it
 * comes from. The web origin and the key pair are checked last, once both sources have had their
 * say. On failure the struct may already be partly filled, so a caller should use it only after
 * success.
 */
#include "tools/server/ServerOptions.h"

#include "tools/server/TrustedProxies.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace server {
namespace {

// The whole text must be one decimal integer that fits an int: "80x", " 80", "+80", an empty text
// and an overflowing number all give nothing, while "-5" parses. Callers check the range
// themselves.
std::optional<int> ParseInt(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Port 0 passes because --port uses it to ask for a free port; a caller that needs a real port has
// to refuse 0 itself, as IsWebOrigin does.
std::optional<int> ParsePort(const std::string& text)
{
    const std::optional<int> port = ParseInt(text);
    if (!port || *port < 0 || *port > 65535) return std::nullopt;
    return port;
}

// A browser origin as it sends it: "http://" or "https://", a host of letters, digits, '.', '-'
// (or a bracketed IPv6 address), an optional port, nothing after. It goes into answer headers.
bool IsWebOrigin(const std::string& origin)
{
    std::string_view rest = origin;
    if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else {
        return false;
    }
    std::string_view host = rest;
    std::string_view port;
    if (host.starts_with('[')) {
        // A bracketed host is cut at its ']' because its own colons would otherwise be taken for
        // the start of the port. In "[::1]:8080" the bracket closes at index 4, so the host is the
        // 3 characters "::1" and ":8080" is left over.
        const size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        // Checks the characters, not the structure, of the address: hex digits, ':' and '.' pass
        // in any arrangement.
        for (const char c : host.substr(1, close - 1)) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        }
        if (close == 1) return false;
        port = host.substr(close + 1);
        host = host.substr(1, close - 1);
    } else {
        const size_t colon = host.find(':');
        if (colon != std::string_view::npos) {
            port = host.substr(colon);
            host = host.substr(0, colon);
        }
        if (host.empty()) return false;
        for (const char c : host) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
        }
    }
    if (port.empty()) return true;
    // Whatever follows the host must be a colon and at least one character. This is where
    // "[::1]/path" fails; after an unbracketed host a slash has already failed the character
    // check.
    if (port.front() != ':' || port.size() == 1) return false;
    const std::optional<int> number = ParsePort(std::string(port.substr(1)));
    return number && *number > 0;
}

// A list of proxy addresses, each normalised; false with `error` naming the first that is not one.
bool ReadProxies(const std::vector<std::string>& texts, std::vector<std::string>& proxies, std::string& error)
{
    // Collected aside so that a bad entry leaves the caller's list as it was. On success the list
    // is replaced, not extended.
    std::vector<std::string> read;
    for (const std::string& text : texts) {
        const std::optional<std::string> address = TrustedProxies::Normalize(text);
        if (!address) {
            error = "trusted proxy is not an IPv4 or IPv6 address: " + text;
            return false;
        }
        read.push_back(*address);
    }
    proxies = std::move(read);
    return true;
}

// Empty pieces are kept: "a,,b" gives three parts and an empty text gives one empty part, so each
// of them still reaches the address check.
std::vector<std::string> SplitCommas(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// The port of "http://host:port/..." (80 / 443 when the URL names none).
std::optional<int> PortOfUrl(const std::string& url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return std::nullopt;
    const size_t hostStart = scheme + 3;
    const size_t hostEnd = url.find('/', hostStart);
    const std::string host = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    const size_t colon = host.rfind(':');
    // The last colon starts a port unless a ']' follows it. In "[::1]" the last colon is inside
    // the brackets, so the scheme's default applies; in "[::1]:8080" it comes after them and 8080
    // is read.
    if (colon == std::string::npos || host.find(']', colon) != std::string::npos) {
        return url.compare(0, scheme, "https") == 0 ? 443 : 80;
    }
    return ParsePort(host.substr(colon + 1));
}

bool LoadSettings(const std::string& path, ServerOptions& options, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read settings file " + path;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    // With exceptions turned off, malformed JSON yields a discarded value, which is not an object,
    // so the next check catches both broken text and a wrong top-level type.
    const nlohmann::json settings = nlohmann::json::parse(text.str(), nullptr, false);
    if (!settings.is_object()) {
        error = "settings file " + path + " is not a JSON object";
        return false;
    }
    // A missing key counts as success and leaves the target's earlier value; a present key of
    // another type, null included, fails.
    const auto text_of = [&](const char* key, std::string& target) {
        const auto found = settings.find(key);
        if (found == settings.end()) return true;
        if (!found->is_string()) return false;
        target = found->get<std::string>();
        return true;
    };
    std::string serverUrl;
    if (!text_of("app_key", options.appKey) || !text_of("app_secret", options.appSecret) ||
        !text_of("app_version", options.appVersion) || !text_of("server_url", serverUrl) ||
        !text_of("web_origin", options.webOrigin) || !text_of("id_token_secret", options.idTokenSecret) ||
        !text_of("db", options.dbPath) || !text_of("db_password", options.dbPassword)) {
        error = "settings file " + path +
                ": app_key, app_secret, app_version, server_url, web_origin, id_token_secret, db and db_password must be texts";
        return false;
    }
    if (const auto trust = settings.find("trust_google_id"); trust != settings.end()) {
        if (!trust->is_boolean()) {
            error = "settings file " + path + ": trust_google_id must be true or false";
            return false;
        }
        options.trustGoogleId = trust->get<bool>();
    }
    if (const auto proxies = settings.find("trusted_proxies"); proxies != settings.end()) {
        std::vector<std::string> texts;
        // The array test comes first because iterating a JSON object would visit its values and
        // could pass it off as a list. An empty list is accepted and clears the proxies.
        const bool isTextList = proxies->is_array() && std::all_of(proxies->begin(), proxies->end(),
                                                                   [](const auto& entry) { return entry.is_string(); });
        if (!isTextList) {
            error = "settings file " + path + ": trusted_proxies must be a list of addresses";
            return false;
        }
        for (const auto& entry : *proxies) texts.push_back(entry.get<std::string>());
        // ReadProxies writes its reason into error, and the file's name is then put in front of
        // it.
        if (!ReadProxies(texts, options.trustedProxies, error)) {
            error = "settings file " + path + ": " + error;
            return false;
        }
    }
    if (const auto statue = settings.find("version_statue"); statue != settings.end()) {
        if (!statue->is_number_integer()) {
            error = "settings file " + path + ": version_statue must be an integer";
            return false;
        }
        options.versionStatue = statue->get<int>();
    }
    // Just the port is taken from server_url; the bind address stays as it is.
    if (!serverUrl.empty()) {
        const std::optional<int> port = PortOfUrl(serverUrl);
        if (!port) {
            error = "settings file " + path + ": server_url has no usable port";
            return false;
        }
        options.port = *port;
    }
    return true;
}

}  // namespace

const char* ServerUsage()
{
    return "usage: shelftown-server [--port N] [--db FILE|postgresql://URL] [--settings FILE] [--app-key K --app-secret S]\n"
           "                        [--bind ADDR] [--app-version TEXT] [--version-statue N]\n"
           "                        [--workers N] [--max-connections-per-address N]\n"
           "                        [--trust-google-id] [--id-token-secret S] [--web-origin URL] [--migrate]\n"
           "                        [--trusted-proxies ADDR[,ADDR...]]\n"
           "  --port 0 picks a free port; the first output line is \"listening on ADDR:PORT\".\n";
}

bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& error)
{
    // The settings file goes first so that flags override it wherever they stand.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        // With several settings files, each is loaded in turn and later ones override earlier ones
        // key by key.
        if (args[i] == "--settings" && !LoadSettings(args[i + 1], options, error)) return false;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Help is noted without stopping the walk, so a bad option after it still makes the parse
        // fail.
        if (flag == "--help" || flag == "-h") {
            options.isHelp = true;
            continue;
        }
        if (flag == "--trust-google-id") {
            options.trustGoogleId = true;
            continue;
        }
        if (flag == "--migrate") {
            options.isMigrateOnly = true;
            continue;
        }
        // The remaining flags all take a value, so a last argument without one ends here, whether
        // its name is known or not.
        if (i + 1 >= args.size()) {
            error = "unknown or incomplete option " + flag;
            return false;
        }
        // Advancing the index here consumes the value, so it is never read as a flag, even when it
        // starts with dashes.
        const std::string& value = args[++i];
        // Already loaded by the first pass; loading it again here would overwrite flags that stand
        // before it.
        if (flag == "--settings") continue;
        if (flag == "--port") {
            const std::optional<int> port = ParsePort(value);
            if (!port) {
                error = "--port needs a number from 0 to 65535";
                return false;
            }
            options.port = *port;
        } else if (flag == "--db") {
            options.dbPath = value;
        } else if (flag == "--bind") {
            options.bindAddress = value;
        } else if (flag == "--app-key") {
            options.appKey = value;
        } else if (flag == "--app-secret") {
            options.appSecret = value;
        } else if (flag == "--web-origin") {
            options.webOrigin = value;
        } else if (flag == "--trusted-proxies") {
            // Replaces the settings file's list as a whole; the two are not merged.
            if (!ReadProxies(SplitCommas(value), options.trustedProxies, error)) return false;
        } else if (flag == "--id-token-secret") {
            options.idTokenSecret = value;
        } else if (flag == "--app-version") {
            options.appVersion = value;
        } else if (flag == "--version-statue") {
            const std::optional<int> statue = ParseInt(value);
            if (!statue) {
                error = "--version-statue needs an integer";
                return false;
            }
            options.versionStatue = *statue;
        } else if (flag == "--workers" || flag == "--max-connections-per-address") {
            const std::optional<int> count = ParseInt(value);
            if (!count || *count < 1 || *count > 100000) {
                error = flag + " needs a number from 1 to 100000";
                return false;
            }
            (flag == "--workers" ? options.workerThreads : options.maxConnectionsPerAddress) = *count;
        } else {
            error = "unknown option " + flag;
            return false;
        }
    }
    // Help needs no valid configuration, so it returns before the origin and key checks.
    if (options.isHelp) return true;
    if (!options.webOrigin.empty() && !IsWebOrigin(options.webOrigin)) {
        error = "web origin must be scheme://host[:port], without a path: " + options.webOrigin;
        return false;
    }
    // A migration exits without serving, so it can run without the app key pair.
    if (options.isMigrateOnly) return true;
    if (options.appKey.empty() || options.appSecret.empty()) {
        error = "no app key/secret: pass --settings FILE or --app-key K --app-secret S";
        return false;
    }
    return true;
}

}  // namespace server
