// Every record's fields are written twice: in its struct and in its ST_JSON_RECORD list, which is
// what is saved, sent and read. A field in one and not in the other is silently not stored (or
// does not build far from where it was forgotten), so this reads the game's sources and holds
// the two lists to each other, fields of base records included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The source without comments (string and character literals kept as they are).
std::string WithoutComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const std::size_t start = i;
            for (++i; i < text.size() && text[i] != c; ++i) {
                if (text[i] == '\\') ++i;
            }
            out.append(text, start, i - start + 1);
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            out += '\n';
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The text from `open` (an opening bracket) to its closing one, both excluded.
std::string Enclosed(const std::string& text, std::size_t open)
{
    const char opening = text[open];
    const char closing = opening == '(' ? ')' : '}';
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == opening) ++depth;
        if (text[i] == closing && --depth == 0) return text.substr(open + 1, i - open - 1);
    }
    return {};
}

std::vector<std::string> SplitTopLevel(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    int depth = 0;
    std::string part;
    for (char c : text) {
        if (c == '(' || c == '{' || c == '<') ++depth;
        if (c == ')' || c == '}' || c == '>') --depth;
        if (c == separator && depth == 0) {
            parts.push_back(Trim(part));
            part.clear();
            continue;
        }
        part += c;
    }
    if (!Trim(part).empty()) parts.push_back(Trim(part));
    return parts;
}

struct Record {
    std::string file;
    std::vector<std::string> fields;  // as the macro lists them
};

struct Struct {
    std::string file;
    std::vector<std::string> bases;
    std::vector<std::string> members;  // data members, not static
};

// The public data members of a struct body (a class's when `isPublic` starts false): each
// declaration at the body's own level that is not a function, an operator, a type or a static;
// its name is the last identifier before its initialiser. Private members (caches beside the
// record) are not the record's.
std::vector<std::string> DataMembers(const std::string& body, bool isPublic = true)
{
    std::vector<std::string> members;
    std::string statement;
    int depth = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '"' || c == '\'') {
            const std::size_t start = i;
            for (++i; i < body.size() && body[i] != c; ++i) {
                if (body[i] == '\\') ++i;
            }
            statement.append(body, start, i - start + 1);
            continue;
        }
        if (c == '{' && depth == 0) {
            // A function body follows a ')' (and its qualifiers); anything else is an initialiser.
            const std::string before = Trim(statement);
            const bool isFunction = before.find('(') != std::string::npos &&
                                    (before.back() == ')' || before.ends_with("const") || before.ends_with("override") ||
                                     before.ends_with("noexcept") || before.ends_with("final"));
            if (isFunction) {
                const std::string skipped = Enclosed(body, i);
                i += skipped.size() + 1;
                statement.clear();
                continue;
            }
        }
        if (c == '{' || c == '(') ++depth;
        if (c == '}' || c == ')') --depth;
        if (c == ':' && depth == 0) {
            const std::string label = Trim(statement);
            if (label == "public" || label == "private" || label == "protected") {
                isPublic = label == "public";
                statement.clear();
                continue;
            }
        }
        if (c != ';' || depth != 0) {
            statement += c;
            continue;
        }
        std::string declaration = Trim(statement);
        statement.clear();
        for (const char* skip : {"static ", "using ", "friend ", "template", "enum ", "struct ", "class ", "virtual "}) {
            if (declaration.rfind(skip, 0) == 0) declaration.clear();
        }
        if (declaration.empty() || !isPublic || declaration.find("operator") != std::string::npos) continue;
        const std::size_t init = std::min(declaration.find('='), declaration.find('{'));
        std::string head = Trim(declaration.substr(0, init));
        // A function declaration has its parameter list outside any template argument list.
        int angle = 0;
        bool isFunction = false;
        for (char h : head) {
            if (h == '<') ++angle;
            if (h == '>') --angle;
            if (h == '(' && angle == 0) isFunction = true;
        }
        if (isFunction) continue;
        if (const std::size_t bracket = head.find('['); bracket != std::string::npos) head = Trim(head.substr(0, bracket));
        std::size_t end = head.size();
        while (end > 0 && !IsIdentifierChar(head[end - 1])) --end;
        std::size_t start = end;
        while (start > 0 && IsIdentifierChar(head[start - 1])) --start;
        if (start < end) members.push_back(head.substr(start, end - start));
    }
    return members;
}

class RecordFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(SHELFTOWN_SOURCE_DIR) / "game")) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            std::ifstream in(entry.path());
            std::stringstream buffer;
            buffer << in.rdbuf();
            Read(fs::relative(entry.path(), SHELFTOWN_SOURCE_DIR).string(), WithoutComments(buffer.str()));
        }
    }

    void Read(const std::string& file, const std::string& text)
    {
        for (std::size_t at = text.find("ST_JSON_RECORD"); at != std::string::npos; at = text.find("ST_JSON_RECORD", at + 1)) {
            const std::size_t open = text.find('(', at);
            if (open == std::string::npos) break;
            std::vector<std::string> args = SplitTopLevel(Enclosed(text, open), ',');
            if (args.empty()) continue;
            const std::string type = args.front();
            args.erase(args.begin());
            records[type] = Record{file, args};
        }
        for (const char* keyword : {"struct ", "class "}) {
            for (std::size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
                if (at > 0 && IsIdentifierChar(text[at - 1])) continue;
                std::size_t name = at + std::string(keyword).size();
                std::size_t nameEnd = name;
                while (nameEnd < text.size() && IsIdentifierChar(text[nameEnd])) ++nameEnd;
                const std::size_t brace = text.find_first_of("{;", nameEnd);
                if (brace == std::string::npos || text[brace] != '{') continue;
                std::string between = Trim(text.substr(nameEnd, brace - nameEnd));
                if (!between.empty() && between.front() != ':') continue;
                Struct defined{file, {}, DataMembers(Enclosed(text, brace), std::string(keyword) == "struct ")};
                if (!between.empty()) {
                    for (std::string base : SplitTopLevel(between.substr(1), ',')) {
                        for (const char* access : {"public ", "protected ", "private "}) {
                            if (base.rfind(access, 0) == 0) base = Trim(base.substr(std::string(access).size()));
                        }
                        defined.bases.push_back(base);
                    }
                }
                structs[text.substr(name, nameEnd - name)] = std::move(defined);
            }
        }
    }

    // Every data member of the struct and its bases, bases first.
    std::vector<std::string> AllMembers(const std::string& type) const
    {
        const auto it = structs.find(type);
        if (it == structs.end()) return {};
        std::vector<std::string> all;
        for (const std::string& base : it->second.bases) {
            for (const std::string& m : AllMembers(base)) all.push_back(m);
        }
        for (const std::string& m : it->second.members) all.push_back(m);
        return all;
    }

    std::map<std::string, Record> records;
    std::map<std::string, Struct> structs;
};

TEST_F(RecordFieldsTest, EveryRecordListsExactlyTheFieldsOfItsStruct)
{
    ASSERT_GT(records.size(), 30u) << "the records were not found in the sources";
    for (const auto& [type, record] : records) {
        ASSERT_TRUE(structs.count(type)) << type << " (" << record.file << "): no struct of that name";
        const std::vector<std::string> members = AllMembers(type);
        const std::set<std::string> inStruct(members.begin(), members.end());
        const std::set<std::string> inList(record.fields.begin(), record.fields.end());
        for (const std::string& field : inStruct) {
            EXPECT_TRUE(inList.count(field))
                << type << "::" << field << " is a field of the struct but not of its record list (" << record.file << ")";
        }
        for (const std::string& field : inList) {
            EXPECT_TRUE(inStruct.count(field))
                << type << " lists " << field << " but its struct has no such field (" << record.file << ")";
        }
        EXPECT_EQ(inList.size(), record.fields.size()) << type << " lists a field twice";
    }
}

// The reader itself: it must see what it is meant to see, or the test above proves nothing.
TEST(RecordFieldsReader, FindsPublicDataMembersAndSkipsFunctionsTypesStaticsAndPrivates)
{
    const std::string body = R"(
        static constexpr int kLimit = 3;
        std::string name = "a;b";
        int count{0};
        std::vector<std::pair<int, int>> pairs;
        std::function<void(int)> callback;
        float values[4] = {};
        int Count() const { return count; }
        void Set(int value);
        bool operator==(const X&) const = default;
    private:
        struct Inner { int hidden = 0; };
        using Alias = int;
        double last = 1.0;
    )";
    EXPECT_EQ(DataMembers(WithoutComments(body)), (std::vector<std::string>{"name", "count", "pairs", "callback", "values"}));
}

}  // namespace
