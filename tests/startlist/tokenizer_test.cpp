// Tokens of the start list as the parser receives them: every token with the
// line it was read on, for text files of every shape an operator's editor
// (or a damaged disk) can leave behind.
#include "startlist/tokenizer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory/memory_platform.hpp"
#include "support/harness.hpp"

namespace {

// Writes a token in the notation of the start list with its line behind it, so expected tokens
// read like the input. Values print as signed numbers: a time that wrapped to -1 appears as "+-1".
std::string describe_token(const TokenReader& reader) {
    std::string text;
    switch (reader.kind) {
    case TOKEN_END: text = "end"; break;
    case TOKEN_ERROR: text = "error " + std::to_string(reader.error.code); break;
    case TOKEN_NUMBER: text = std::to_string(reader.value); break;
    case TOKEN_COMMA: text = ","; break;
    case TOKEN_RANGE: text = ".."; break;
    case TOKEN_TIME: text = "+" + std::to_string(reader.value); break;
    case TOKEN_NAME: text = "\"" + std::string(reader.text) + "\""; break;
    case TOKEN_CATEGORY: text = "'" + std::string(reader.text) + "'"; break;
    case TOKEN_RACE_NAME: text = "<" + std::string(reader.text) + ">"; break;
    // A kind unknown to this function is still shown by its number, so it fails the comparison
    // with a readable text.
    default: text = "kind " + std::to_string(reader.kind); break;
    }
    return text + "@" + std::to_string(reader.line);
}

// Every token of the file up to the end or the first error.
std::vector<std::string> tokenize(TokenReader& reader, const std::string& bytes) {
    memory_platform::put_file("lapo.sls", bytes);
    platform::FileHandle file = platform::file_open_read("lapo.sls");
    EXPECT_GE(file, 0);
    begin_tokens(reader, file);
    std::vector<std::string> tokens;
    // The token that ends the loop is recorded too, so each list closes with "end" or an error.
    // The limit of 1000 keeps a tokenizer that finds no end from hanging the test.
    do {
        next_token(reader);
        tokens.push_back(describe_token(reader));
    } while (reader.kind != TOKEN_END && reader.kind != TOKEN_ERROR && tokens.size() < 1000);
    // The reader outlives the handle here; callers that pass their own reader can inspect it or
    // ask it for more tokens afterwards.
    platform::file_close(file);
    return tokens;
}

// For cases that need the tokens but not the reader's state.
std::vector<std::string> tokenize(const std::string& bytes) {
    TokenReader reader;
    return tokenize(reader, bytes);
}

class Tokenizer : public ::testing::Test {
protected:
    void SetUp() override { harness::reset(); }
};

struct TokenCase {
    const char* what;
    std::string input;
    std::vector<std::string> tokens;
};

TEST_F(Tokenizer, TokensOfEveryKind) {
    const std::string long_name(100, 'x');
    // A token carries the line it begins on, although a number ends only when the character behind
    // it has been read: "5\n\n+30" gives 5@1 and +30@3. An unclosed text likewise names the line
    // of its opening quote. In "3...7" the first two dots form the range and the third is left
    // single. 4294967297 is 2^32 + 1 and wraps to 1, while 2147483648 becomes the lowest 32-bit
    // value. Behind 4093 blanks, "Alfa" begins near the end of one block and closes in the next.
    const std::vector<TokenCase> cases = {
        {"empty file", "", {"end@1"}},
        {"whitespace only", " \t\n\n  ", {"end@3"}},
        {"ends inside a comment", "; nothing but a comment", {"end@1"}},
        {"number at the very end", "12", {"12@1", "end@1"}},
        {"leading zeros", "007 +0", {"7@1", "+0@1", "end@1"}},
        {"plus and a blank", "+ 30", {"error 12@1"}},
        {"double plus", "++5", {"error 12@1"}},
        {"range", "3..7", {"3@1", "..@1", "7@1", "end@1"}},
        {"three dots", "3...7", {"3@1", "..@1", "error 13@1"}},
        {"single dot at the end", "4.", {"4@1", "error 13@1"}},
        {"comma list", "1,2 ,3", {"1@1", ",@1", "2@1", ",@1", "3@1", "end@1"}},
        {"comment right behind a number", "5;comment\n6", {"5@1", "6@2", "end@2"}},
        {"line feed behind a number counts for the next token",
         "5\n\n+30",
         {"5@1", "+30@3", "end@3"}},
        {"all three texts",
         "\"Alfa Adam\" 'Muzi' <Jarni casovka>",
         {"\"Alfa Adam\"@1", "'Muzi'@1", "<Jarni casovka>@1", "end@1"}},
        {"texts hold the other delimiters and semicolons",
         "\"a;b<c'\" <Zavod \"O pohar\">",
         {"\"a;b<c'\"@1", "<Zavod \"O pohar\">@1", "end@1"}},
        {"empty name", "\"\"", {"\"\"@1", "end@1"}},
        {"long name keeps its first 80 characters",
         "\"" + long_name + "\" 1",
         {"\"" + long_name.substr(0, 80) + "\"@1", "1@1", "end@1"}},
        {"name running into the line end names its own line",
         "1\n\"Alfa\nBeta\"",
         {"1@1", "error 14@2"}},
        {"category running into the end of the file", "\n\n'Muzi", {"error 14@3"}},
        {"letter", "1 A", {"1@1", "error 11@1"}},
        {"closing angle bracket outside a text", ">", {"error 11@1"}},
        {"carriage returns dropped",
         "1\r\n\"Alfa\r\"\r\n2\r\n",
         {"1@1", "\"Alfa\"@2", "2@3", "end@4"}},
        {"Ctrl-Z ends the file", "1\x1a 2 junk", {"1@1", "end@1"}},
        {"high bytes pass through a text", "\"\xe9\x80\xff\"", {"\"\xe9\x80\xff\"@1", "end@1"}},
        {"number wraps modulo 2^32", "4294967297 2147483648", {"1@1", "-2147483648@1", "end@1"}},
        {"time wraps modulo 2^32", "+4294967295", {"+-1@1", "end@1"}},
        {"text across a read block",
         std::string(4093, ' ') + "\"Alfa\" 12345",
         {"\"Alfa\"@1", "12345@1", "end@1"}},
    };
    for (const TokenCase& c : cases) {
        EXPECT_EQ(tokenize(c.input), c.tokens) << c.what;
    }
}

// The two lengths differ for a long text: value is the number of characters kept, at most 80, and
// length is the number read, here 100. describe_token shows neither, so the reader is checked
// directly.
TEST_F(Tokenizer, TextLengthIsStoredInValue) {
    memory_platform::put_file("lapo.sls", "\"" + std::string(100, 'y') + "\"'M'");
    platform::FileHandle file = platform::file_open_read("lapo.sls");
    TokenReader reader;
    begin_tokens(reader, file);
    EXPECT_EQ(next_token(reader), TOKEN_NAME);
    EXPECT_EQ(reader.value, 80);
    EXPECT_EQ(reader.length, 100);
    // The second text follows without a blank, and its value of 1 shows that nothing carries over
    // from the long name.
    EXPECT_EQ(next_token(reader), TOKEN_CATEGORY);
    EXPECT_EQ(reader.value, 1);
    platform::file_close(file);
}

TEST_F(Tokenizer, UnknownCharacterIsNamed) {
    // The NUL case is built with an explicit length, as a plain literal would give an empty file.
    // The byte 0xc8 must arrive as 200; through a signed char it would be -56.
    const std::vector<std::pair<std::string, int>> cases = {
        {"A", 'A'}, {"-5", '-'}, {std::string(1, '\0'), 0}, {"\x07", 7}, {"\xc8", 200}};
    for (const auto& [input, character] : cases) {
        TokenReader reader;
        EXPECT_EQ(tokenize(reader, input), std::vector<std::string>{"error 11@1"});
        EXPECT_EQ(reader.error.argument, character) << input;
        EXPECT_EQ(reader.error.line, 1) << input;
    }
}

// Covers three ways of stopping: the end of the file, an error and Ctrl-Z. After each one, further
// calls must keep answering TOKEN_END, so a parser that asks once too often gets no stray token.
TEST_F(Tokenizer, EndStaysEnd) {
    for (const std::string& input :
         {std::string("12"), std::string("'open"), std::string("1\x1a 2")}) {
        TokenReader reader;
        tokenize(reader, input);
        // tokenize closed the handle; the tokenizer must not read it again.
        EXPECT_EQ(next_token(reader), TOKEN_END) << input;
        EXPECT_EQ(next_token(reader), TOKEN_END) << input;
        // The value -1 stands for no character left. It also holds after Ctrl-Z, although " 2"
        // still follows in the file.
        EXPECT_EQ(reader.current_char, -1) << input;
    }
}

TEST_F(Tokenizer, CrLfFileMatchesLfFile) {
    const std::string lf =
        "; start list\n1 +0 \"Alfa Adam\" 'Muzi' <Jarni casovka>\n2..4 +30\n20, 22 +60\n";
    std::string crlf;
    for (char c : lf) {
        // Puts a carriage return before each line feed. The comparison includes the line numbers,
        // so a carriage return must neither form a token nor count as a line.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    EXPECT_EQ(tokenize(crlf), tokenize(lf));
}

}  // namespace
