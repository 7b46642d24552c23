#pragma once
// A hash for text keys of std::unordered_map and std::unordered_set: FNV-1a over the UTF-16
// units. Qt's own string hash is seeded against crafted collisions and costs about 130 ns
// for a short key on this platform, more than a look-up in a walk over thousands of rows may
// cost in all; the keys hashed here are the program's own names and ids, not outside input
// an attacker chooses. Transparent, so a QStringView finds a QString key without a copy.

#include <QStringView>

#include <cstddef>

namespace vb {

struct TextHash {
    using is_transparent = void;
    size_t operator()(QStringView text) const noexcept { return hash(text, false); }
    // With foldAscii, a..z hash as A..Z (for keys compared without regard to ASCII case).
    static size_t hash(QStringView text, bool foldAscii) noexcept {
        size_t h = 14695981039346656037ull;
        for (QChar c : text) {
            char16_t u = c.unicode();
            if (foldAscii && u >= u'a' && u <= u'z')
                u = char16_t(u - 32);
            h ^= u;
            h *= 1099511628211ull;
        }
        return h;
    }
};

} // namespace vb
