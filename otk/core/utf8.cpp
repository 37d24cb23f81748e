// utf8.cpp - decoding the kit's texts, which are UTF-8 with a fallback for
// stray bytes.
#include "glyph_cache.h"

uint32_t otk_utf8_next(const unsigned char **s) {
    const unsigned char *p = *s;
    const uint32_t c = p[0];
    int extra = 0;
    uint32_t value = 0, least = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1, value = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, value = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, value = c & 0x07, least = 0x10000;
    } else {  // ASCII, or a byte that starts nothing
        *s = p + 1;
        return c;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) {  // also stops at the terminating zero
            *s = p + 1;
            return c;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        *s = p + 1;
        return c;
    }
    *s = p + 1 + extra;
    return value;
}
