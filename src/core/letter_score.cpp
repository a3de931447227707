// Letters by how often names have them, and where.
#include "core/letter_score.hpp"

namespace {

// U+00C0..U+017F: how often each letter comes in the names of a race in
// Central or Western Europe, 0 to 5 (č, ř, é, á are everywhere in theirs;
// Ĺ and ÿ hardly begin or hold a name), and what it is: V or v a capital or
// small vowel (with Slovak ĺ and ŕ, which carry a syllable as a vowel
// does: Kŕdeľ), C or c a consonant, - no letter (× and ÷).
const char letter_weights[] =
    "14102311131102100102103030202113"   // C0
    "35224323453315231414214031414410"   // E0
    "11131323000055221111001113150011"   // 100
    "00000000001100000100000000100330"   // 120
    "03412001300011001311010045330023"   // 140
    "55222300001100141200000002233550";  // 160
const char letter_kinds[] =
    "VVVVVVVCVVVVVVVVCCVVVVV-VVVVVVCc"   // C0
    "vvvvvvvcvvvvvvvvccvvvvv-vvvvvvcv"   // E0
    "VvVvVvCcCcCcCcCcCcVvVvVvVvVvCcCc"   // 100
    "CcCcCcCcVvVvVvVvVvCcCcCccVvCcCcC"   // 120
    "cCcCcCcCccCcVvVvVvVvVvCcCcCcCcCc"   // 140
    "CcCcCcCcVvVvVvVvVvVvCcVvVCcCcCcc";  // 160

constexpr int sign_weight = -6;  // ©, °, §, a box-drawing piece
constexpr int out_of_place = 4;  // what a letter loses where no name has it

char kind_of(int32_t c) {
    if (c < 0x80) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            bool small = c >= 'a';
            int lower = small ? c : c + 32;
            bool vowel = lower == 'a' || lower == 'e' || lower == 'i' || lower == 'o' ||
                         lower == 'u' || lower == 'y';
            return vowel ? (small ? 'v' : 'V') : (small ? 'c' : 'C');
        }
        return '-';
    }
    if (c >= 0xC0 && c < 0x180) return letter_kinds[c - 0xC0];
    if (c >= 0x218 && c <= 0x21B) return (c & 1) != 0 ? 'c' : 'C';  // Romanian ș ț with a comma
    // Quotes, dashes, an ellipsis: at a word's edge they are punctuation.
    if ((c >= 0x2010 && c <= 0x201F) || c == 0x2026 || c == 0x2039 || c == 0x203A) return 'p';
    return '-';
}

int weight_of(int32_t c) {
    if (c >= 0xC0 && c < 0x180) return letter_weights[c - 0xC0] - '0';
    if (c >= 0x218 && c <= 0x21B) return 2;
    if (c == 0xA0) return -2;  // a no-break space: a blank, but an odd one
    return kind_of(c) == 'p' ? 0 : sign_weight;
}

bool is_letter(char kind) { return kind != '-' && kind != 'p'; }
bool is_vowel(char kind) { return kind == 'v' || kind == 'V'; }
bool is_consonant(char kind) { return kind == 'c' || kind == 'C'; }

}  // namespace

int character_score(const int32_t* text, int length, int at) {
    int32_t c = text[at];
    if (c < 0x80) return 0;
    char kind = kind_of(c);
    char before = at > 0 ? kind_of(text[at - 1]) : '-';
    char after = at + 1 < length ? kind_of(text[at + 1]) : '-';
    int score = weight_of(c);
    if (kind == 'p' && is_letter(before) && is_letter(after)) score -= out_of_place;
    if (is_vowel(kind) && is_vowel(before) && is_vowel(after)) score -= out_of_place;
    if (is_consonant(kind) && is_consonant(before) && is_consonant(after)) score -= out_of_place;
    if ((kind == 'V' || kind == 'C') && (before == 'v' || before == 'c')) score -= out_of_place;
    return score;
}

int reading_score(const int32_t* text, int length) {
    int score = 0;
    for (int i = 0; i < length; ++i) score += character_score(text, length, i);
    return score;
}

bool plain_letters(const int32_t* text, int length) {
    for (int i = 0; i < length; ++i) {
        if (text[i] < 0x80) continue;
        char kind = kind_of(text[i]);
        char before = i > 0 ? kind_of(text[i - 1]) : '-';
        if (!is_letter(kind) || ((kind == 'V' || kind == 'C') && (before == 'v' || before == 'c')))
            return false;
    }
    return true;
}

const uint16_t cp1250_high[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};
