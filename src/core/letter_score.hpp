// Which reading of the same bytes gives names. A file in a single-byte
// code page does not say which one it is; read in the wrong one, its
// letters turn into other letters (CP1252's "Hélène" is "Hélčne" in
// CP1250) or into signs (CP1250's "Dvořák" is "Dvo°ßk" in CP852). A
// reading scores by the letters it gives beyond ASCII, each by how often
// it comes in European names, and loses for signs and for letters where
// names have none: a vowel between two vowels, a consonant between two
// consonants, a capital behind a small letter, a quote inside a word.
// Plain procedures over fixed tables; nothing allocates.
#pragma once

#include <cstdint>

// The score of one reading of a text, one character per code point.
// Characters below 128 weigh nothing themselves but are the neighbours of
// those that do.
int reading_score(const int32_t* text, int length);

// What the character at text[at] adds to the reading's score: its weight,
// less where it stands out of place among its neighbours.
int character_score(const int32_t* text, int length, int at);

// Every character of the text beyond ASCII is a letter, and none of them a
// capital behind a small letter: a reading that gives plain names.
bool plain_letters(const int32_t* text, int length);

// Windows Central European (CP1250): bytes 128..255 as code points, 0 for
// the five bytes it does not have.
extern const uint16_t cp1250_high[128];
