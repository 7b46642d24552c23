/*
 * Turns runs of placed glyphs into PDF text operators and builds the embedded fonts they refer to.
 * A run goes through write(), which looks up or creates the face of its font, notes the width and
 * first character of the glyphs it uses and appends one text object; add() does the same into a
 * buffer kept per page. Those notes are what putFont() later turns into a cut-down font program, a
 * width array and a character map, so fonts() and objects() have to come after the last run. A
 * face's index appears in the content as part of its /QzF name and must not change once given.
 */
#include "platform/widgets/pagedoc/PdfGlyphText.h"

#include <QtEndian>

#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>

namespace widgets {

namespace {

// Font tables are big-endian. A read past the end gives 0, so a table the font lacks reads as all
// zeros and callers need no check of their own.
quint16 u16(const QByteArray& t, qsizetype at) {
    return at + 2 <= t.size() ? qFromBigEndian<quint16>(t.constData() + at) : 0;
}

// The same two bytes as a signed number: 0xFFFF is -1, as in the contour count of a composite
// glyph.
qint16 i16(const QByteArray& t, qsizetype at) { return qint16(u16(t, at)); }

quint32 u32(const QByteArray& t, qsizetype at) {
    return at + 4 <= t.size() ? qFromBigEndian<quint32>(t.constData() + at) : 0;
}

void put16(QByteArray& out, quint16 v) {
    out += char(v >> 8);
    out += char(v & 0xff);
}

void put32(QByteArray& out, quint32 v) {
    put16(out, quint16(v >> 16));
    put16(out, quint16(v & 0xffff));
}

// The checksum TrueType asks for: big-endian 32-bit words added up, wrapping on overflow. A short
// last word is filled with zeros, so 01 02 03 04 05 gives 0x01020304 + 0x05000000 = 0x06020304.
quint32 tableSum(const QByteArray& t) {
    quint32 sum = 0;
    for (qsizetype i = 0; i < t.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < t.size() ? quint8(t[i + k]) : 0);
        sum += word;
    }
    return sum;
}

} // namespace

// Glyph places are in 64ths of a twip, which six decimals hold exactly. Written straight
// into the buffer: a page of a long table holds thousands of numbers.
// llround without the call: half away from zero.
static long long roundedScaled(double v, double scale) {
    const double x = v * scale;
    // The cast cuts towards zero, so the half has to go in the direction of the sign: -2.5 at
    // scale 1 becomes -3.0 and then -3.
    return (long long)(x < 0 ? x - 0.5 : x + 0.5);
}

// Works on the number as a whole count of millionths, which has to fit a long long. -12.5 becomes
// -12500000: a minus, then 12, then 500000 stripped to 5, giving "-12.5". The sign is tested after
// rounding, so a tiny negative value comes out as "0", not "-0". No terminating zero is written.
char* putPdfNumber(char* p, double v) {
    long long scaled = roundedScaled(v, 1e6);
    if (scaled < 0) {
        *p++ = '-';
        scaled = -scaled;
    }
    char buf[24];
    int n = 0;
    long long whole = scaled / 1000000;
    int frac = int(scaled % 1000000);
    // Digits come out last first, hence the buffer. The loop runs at least once so that 0.5 keeps
    // the 0 before its point.
    do {
        buf[n++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    while (n)
        *p++ = buf[--n];
    if (frac) {
        // Counts the places left once trailing zeros are gone, since the leading ones must stay:
        // 0.05 is 50000 millionths, stripped to 5 with two digits, and filling from the right
        // gives "05".
        int digits = 6;
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        *p++ = '.';
        for (int i = digits - 1; i >= 0; --i) {
            p[i] = char('0' + frac % 10);
            frac /= 10;
        }
        p += digits;
    }
    return p;
}

void appendPdfNumber(QByteArray& out, double v) {
    char buf[kPdfNumberRoom];
    out.append(buf, putPdfNumber(buf, v) - buf);
}

namespace {

// Writes the low 16 bits, zero-filled to four digits as the character map needs them: 0x1F gives
// 001F.
void putHex4(QByteArray& out, quint32 v) {
    static const char digits[] = "0123456789ABCDEF";
    const char c[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
    out.append(c, 4);
}

// A stream deflated, as its object's dictionary and data.
QByteArray streamObject(int number, const QByteArray& data, const QByteArray& extraKeys = QByteArray()) {
    QByteArray out;
    PdfStreamWriter().append(out, number, data.constData(), data.size(), 6, extraKeys);
    return out;
}

QByteArray object(int number, const QByteArray& body) {
    return QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
}

} // namespace

// A font program as it came, read once, with the glyphs the document uses.
struct PdfGlyphText::Face {
    QRawFont raw; // at the size first met: the widths are written for it
    // Pixel size of `raw`, the divisor that turns its advances into thousandths.
    double size = 0;
    // Tables as the font holds them, empty where it has none. `post` serves the descriptor and
    // does not go into the subset; `names` is filled once the face is accepted.
    QByteArray head, hhea, maxp, loca, glyf, hmtx, cvt, fpgm, prep, os2, post, names;
    int glyphCount = 0;
    // Whether `loca` holds 32-bit byte offsets rather than 16-bit offsets counted in units of two
    // bytes.
    bool longLoca = false;
    QByteArray name;
    // By glyph id: the advance in thousandths of `size` (-1 while the glyph is not used)
    // and the character it was met for first.
    std::vector<double> widths;
    // UTF-16 units, 0 where no character is known; such glyphs are left out of the character map.
    std::vector<char16_t> chars;

    // Finds the glyph's bytes in `glyf` as [from, to). `loca` has one entry more than there are
    // glyphs, so the next entry marks the end: short entries 10 and 25 mean bytes 20 to 50. Equal
    // offsets are valid and mean a glyph without an outline, such as a space.
    bool glyphData(quint32 g, qsizetype& from, qsizetype& to) const {
        if (int(g) >= glyphCount)
            return false;
        from = longLoca ? qsizetype(u32(loca, 4 * g)) : qsizetype(u16(loca, 2 * g)) * 2;
        to = longLoca ? qsizetype(u32(loca, 4 * g + 4)) : qsizetype(u16(loca, 2 * g + 2)) * 2;
        return from <= to && to <= glyf.size();
    }

    // The program with only the glyphs used (and the ones they are built from), each at
    // its own index so that the text's glyph ids stay as they are.
    QByteArray subset() const {
        // Glyph 0, the one shown for missing characters, is kept whether the text uses it or not.
        std::set<quint32> keep{0};
        std::vector<quint32> todo;
        for (size_t g = 0; g < widths.size(); ++g)
            if (widths[g] >= 0)
                todo.push_back(quint32(g));
        while (!todo.empty()) {
            const quint32 g = todo.back();
            todo.pop_back();
            qsizetype from = 0, to = 0;
            // A glyph can be queued more than once, by the text and as a part of several others;
            // the set stops the repeats and any cycle. Glyph 0 is in the set from the start, so it
            // must go on here or its parts would be missed.
            if (!keep.insert(g).second && g != 0)
                continue;
            // An outline starts with a ten-byte header whose first number is the contour count; a
            // negative count marks a composite.
            if (!glyphData(g, from, to) || to - from < 10 || i16(glyf, from) >= 0)
                continue;
            // A composite glyph: its parts are glyphs of their own.
            qsizetype at = from + 10;
            for (;;) {
                if (at + 4 > to)
                    break;
                const quint16 flags = u16(glyf, at);
                const quint16 part = u16(glyf, at + 2);
                if (!keep.count(part))
                    todo.push_back(part);
                // The length of a part's record depends on its flags: 0x0001 makes the two
                // arguments words instead of bytes, then comes a scale of 2, 4 or 8 bytes if there
                // is one, and 0x0020 says another part follows. Flags 0x0023 thus step 8 bytes and
                // go round again.
                at += 4 + ((flags & 0x0001) ? 4 : 2);
                if (flags & 0x0008)
                    at += 2;
                else if (flags & 0x0040)
                    at += 4;
                else if (flags & 0x0080)
                    at += 8;
                if (!(flags & 0x0020))
                    break;
            }
        }
        QByteArray newGlyf, newLoca;
        for (int g = 0; g < glyphCount; ++g) {
            // Dropped glyphs get an offset too and simply have no length, which keeps the ids in
            // place. With glyphs 0 and 2 of three kept, at 12 and 20 bytes, the offsets are 0, 12,
            // 12 and finally 32.
            put32(newLoca, quint32(newGlyf.size()));
            qsizetype from = 0, to = 0;
            if (keep.count(quint32(g)) && glyphData(quint32(g), from, to)) {
                newGlyf += glyf.mid(from, to - from);
                while (newGlyf.size() % 4)
                    newGlyf += '\0';
            }
        }
        put32(newLoca, quint32(newGlyf.size()));
        QByteArray newHead = head;
        qToBigEndian<quint16>(1, newHead.data() + 50); // long offsets
        // The file's checksum adjustment has to be zero while the sums are taken; the real value
        // goes in at the very end. Writing through data() detaches the copy, so the face's own
        // `head` stays as it was.
        qToBigEndian<quint32>(0, newHead.data() + 8);
        // In the order of their tags, as the table directory wants them.
        const std::vector<std::pair<const char*, const QByteArray*>> tables = {
            {"OS/2", &os2},     {"cvt ", &cvt},   {"fpgm", &fpgm}, {"glyf", &newGlyf},
            {"head", &newHead}, {"hhea", &hhea},  {"hmtx", &hmtx}, {"loca", &newLoca},
            {"maxp", &maxp},    {"name", &names}, {"prep", &prep}};
        // Empty tables get no directory entry, so they must not be counted either.
        int count = 0;
        for (const auto& t : tables)
            count += t.second->isEmpty() ? 0 : 1;
        // The directory header wants the largest power of two not above the count, for binary
        // search. Eleven tables give 8 and log 3, so the fields below are 128, 3 and 176 - 128 =
        // 48.
        int power = 1, log = 0;
        while (power * 2 <= count) {
            power *= 2;
            ++log;
        }
        QByteArray out;
        put32(out, 0x00010000);
        put16(out, quint16(count));
        put16(out, quint16(power * 16));
        put16(out, quint16(log));
        put16(out, quint16(count * 16 - power * 16));
        QByteArray data;
        qsizetype headAt = -1;
        // Offsets count from the start of the file, past the 12-byte header and 16 bytes for each
        // directory entry; the table bodies gather in `data` meanwhile.
        const qsizetype dataStart = 12 + 16 * count;
        for (const auto& t : tables) {
            if (t.second->isEmpty())
                continue;
            out.append(t.first, 4);
            put32(out, tableSum(*t.second));
            put32(out, quint32(dataStart + data.size()));
            // The true length, without the padding that is added to the body afterwards.
            put32(out, quint32(t.second->size()));
            if (t.second == &newHead)
                headAt = dataStart + data.size();
            data += *t.second;
            while (data.size() % 4)
                data += '\0';
        }
        out += data;
        // Chosen so that the sum over the whole file comes to 0xB1B0AFBA. It has to be the last
        // change, as any later one would alter the sum. faceOf() accepts no face without a full
        // `head`, so headAt is set by now.
        qToBigEndian<quint32>(0xB1B0AFBA - tableSum(out), out.data() + headAt + 8);
        return out;
    }

    // Builds the CMap that lets a viewer turn glyph ids back into characters for copying and
    // searching.
    QByteArray toUnicode() const {
        QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                         "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                         "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                         "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        std::vector<std::pair<quint32, char16_t>> pairs;
        for (size_t g = 1; g < chars.size(); ++g)
            if (chars[g])
                pairs.emplace_back(quint32(g), chars[g]);
        // A CMap block may hold at most 100 entries, so 250 pairs go out as blocks of 100, 100 and
        // 50.
        for (size_t i = 0; i < pairs.size(); i += 100) {
            const size_t n = std::min<size_t>(100, pairs.size() - i);
            map += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
            for (size_t k = i; k < i + n; ++k) {
                map += '<';
                putHex4(map, pairs[k].first);
                map += "> <";
                putHex4(map, pairs[k].second);
                map += ">\n";
            }
            map += "endbfchar\n";
        }
        return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    }

    // Writes widths in the /W form, where each group names its first glyph and lists the widths of
    // those that follow without a gap. Glyphs 3, 4 and 7 with widths 500, 600 and 250 give "[3
    // [500 600]", a new line and "7 [250]]"; no used glyph gives "[]".
    QByteArray widthArray() const {
        QByteArray w = "[";
        quint32 next = 0;
        bool open = false;
        for (quint32 g = 0; g < widths.size(); ++g) {
            const double width = widths[g];
            if (width < 0)
                continue;
            if (!open || g != next) {
                if (open)
                    w += "]\n";
                w += QByteArray::number(g) + " [";
                open = true;
            } else {
                w += ' ';
            }
            appendPdfNumber(w, width);
            next = g + 1;
        }
        return w + (open ? "]]" : "]");
    }

    QByteArray descriptor(int fontFile) const {
        // Font units per em. The lower limit of 16 is the smallest the format allows and keeps the
        // division below from meeting zero.
        const double upem = qMax(16, int(u16(head, 18)));
        const auto units = [&](double v) {
            QByteArray out;
            appendPdfNumber(out, v * 1000 / upem);
            return out;
        };
        const bool italic = u16(head, 44) & 2;
        const double ascent = i16(hhea, 4), descent = i16(hhea, 6);
        // OS/2 holds a cap height from version 2 on; before that, or when the table is short, the
        // ascent stands in.
        const double capHeight = u16(os2, 0) >= 2 && os2.size() >= 90 ? i16(os2, 88) : ascent;
        // A 16.16 fixed-point number whose fraction counts upwards: -12.5 is stored as -13 and
        // 32768, and -13 + 0.5 gives it back.
        const double italicAngle = i16(post, 4) + u16(post, 6) / 65536.0;
        QByteArray angle;
        appendPdfNumber(angle, std::round(italicAngle * 1000) / 1000);
        // Flag 4 marks a font with its own character set, which fits text written as glyph ids; 68
        // adds 64 for italic.
        return "<<\n/Type /FontDescriptor\n/FontName /" + name + "\n/Flags " + QByteArray::number(italic ? 68 : 4) +
            "\n/FontBBox [" + units(i16(head, 36)) + ' ' + units(i16(head, 38)) + ' ' + units(i16(head, 40)) + ' ' +
            units(i16(head, 42)) + "]\n/ItalicAngle " + angle + "\n/Ascent " + units(ascent) + "\n/Descent " +
            units(descent) + "\n/CapHeight " + units(capHeight) + "\n/StemV 80\n/FontFile2 " +
            QByteArray::number(fontFile) + " 0 R\n>>";
    }
};

namespace {

// The PostScript name from the font's name table, kept to the characters a PDF name takes plainly.
QByteArray postScriptName(const QByteArray& table, const QRawFont& raw) {
    // Takes the first usable record with name id 6, the PostScript name. Records are 12 bytes each
    // after a 6-byte header, and their strings are placed relative to `strings`.
    const int count = u16(table, 2), strings = u16(table, 4);
    QByteArray name;
    for (int i = 0; i < count && name.isEmpty(); ++i) {
        const qsizetype rec = 6 + 12 * i;
        const int platform = u16(table, rec), nameId = u16(table, rec + 6);
        const int length = u16(table, rec + 8), offset = u16(table, rec + 10);
        if (nameId != 6 || strings + offset + length > table.size())
            continue;
        const QByteArray raw6 = table.mid(strings + offset, length);
        // These platforms store UTF-16 big-endian; the odd bytes are the low halves, which is the
        // whole character for an ASCII name.
        if (platform == 3 || platform == 0) {
            for (qsizetype k = 1; k < raw6.size(); k += 2)
                name += raw6[k];
        } else if (platform == 1) {
            name = raw6;
        }
    }
    if (name.isEmpty())
        name = (raw.familyName() + QLatin1Char('-') + raw.styleName()).toLatin1();
    // Characters such as spaces or slashes would end or break a PDF name, so "My Font-Bold"
    // becomes "MyFont-Bold". A name with nothing left becomes "Font".
    QByteArray clean;
    for (const char c : name)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '+')
            clean += c;
    return clean.isEmpty() ? QByteArray("Font") : clean;
}

} // namespace

struct PdfStreamWriter::State {
    // Owned here and kept between calls to append().
    libdeflate_compressor* compressor = nullptr;
    int level = 0; // of the compressor, 0 while there is none
    ~State() {
        if (compressor)
            libdeflate_free_compressor(compressor);
    }
};

PdfStreamWriter::PdfStreamWriter() : m_state(std::make_unique<State>()) {}
// Defined here because State is complete only in this file, and unique_ptr needs that to delete
// it.
PdfStreamWriter::~PdfStreamWriter() = default;

// Compresses straight into the end of `out`, so the stream needs no buffer of its own. `data` must
// not point into `out`, which may move when it is resized.
void PdfStreamWriter::append(QByteArray& out, int number, const char* data, qsizetype size, int level,
                             const QByteArray& extraKeys) {
    out += QByteArray::number(number);
    out += " 0 obj\n<<\n/Length ";
    // The length goes in once the data is written; ten digits hold any length here.
    const qsizetype lengthAt = out.size();
    // Ten blanks for the length to overwrite. Those left over are harmless white space: 1234
    // leaves six.
    out += "          \n";
    const qsizetype filterAt = out.size();
    if (level != 0)
        out += "/Filter /FlateDecode\n";
    out += extraKeys;
    out += ">>\nstream\n";
    const qsizetype dataAt = out.size();
    qsizetype written = size;
    bool packed = false;
    if (level != 0) {
        State& st = *m_state;
        // A compressor is bound to its level, so another level means a new one. If it cannot be
        // had, the level goes back to 0 and the next call tries again.
        if (st.level != level) {
            if (st.compressor)
                libdeflate_free_compressor(st.compressor);
            st.compressor = libdeflate_alloc_compressor(level);
            st.level = st.compressor ? level : 0;
        }
        if (st.compressor) {
            // The worst-case size, so the compressor can write into `out` without running short;
            // the surplus is cut off afterwards.
            const size_t bound = libdeflate_zlib_compress_bound(st.compressor, size_t(size));
            out.resize(dataAt + qsizetype(bound));
            written = qsizetype(libdeflate_zlib_compress(st.compressor, data, size_t(size), out.data() + dataAt, bound));
            packed = written > 0;
        }
    }
    if (packed) {
        out.resize(dataAt + written);
    } else {
        if (level != 0) {
            // Never met: the data then goes as it is.
            out.resize(filterAt);
            // The cut took the extra keys along with the /Filter line, which would be wrong for
            // plain data, so the keys are written again.
            out += extraKeys;
            out += ">>\nstream\n";
        }
        out.append(data, size);
        written = size;
    }
    const QByteArray length = QByteArray::number(qlonglong(written));
    // lengthAt lies before anything that was cut, so it still points at the blanks.
    std::copy(length.begin(), length.end(), out.begin() + lengthAt);
    out += "\nendstream\nendobj\n";
}

PdfGlyphText::PdfGlyphText() = default;
PdfGlyphText::~PdfGlyphText() = default;

// Gives the index of the font's face, or -1 when the font cannot be written here. It looks among
// the fonts already met, then for a face with the same program, and only then reads the tables and
// judges them.
int PdfGlyphText::faceOf(const QRawFont& font) {
    // Runs in a row with the same font are settled by this one comparison.
    if (m_lastFont >= 0 && m_known[size_t(m_lastFont)].first == font)
        return m_known[size_t(m_lastFont)].second;
    for (size_t i = 0; i < m_known.size(); ++i)
        if (m_known[i].first == font) {
            m_lastFont = int(i);
            return m_known[i].second;
        }
    int index = -1;
    // The same program at another size is the same face.
    for (size_t i = 0; i < m_faces.size() && index < 0; ++i) {
        const QRawFont& other = m_faces[i]->raw;
        if (other.familyName() == font.familyName() && other.styleName() == font.styleName() &&
            other.weight() == font.weight() && other.style() == font.style() &&
            m_faces[i]->head == font.fontTable("head"))
            index = int(i);
    }
    if (index < 0) {
        auto face = std::make_unique<Face>();
        face->raw = font;
        face->size = font.pixelSize();
        face->head = font.fontTable("head");
        face->hhea = font.fontTable("hhea");
        face->maxp = font.fontTable("maxp");
        face->loca = font.fontTable("loca");
        face->glyf = font.fontTable("glyf");
        face->hmtx = font.fontTable("hmtx");
        face->cvt = font.fontTable("cvt ");
        face->fpgm = font.fontTable("fpgm");
        face->prep = font.fontTable("prep");
        face->os2 = font.fontTable("OS/2");
        face->post = font.fontTable("post");
        // The glyph count and the offset format have to be set before the test below, as
        // glyphData() relies on both.
        face->glyphCount = u16(face->maxp, 4);
        face->longLoca = i16(face->head, 50) == 1;
        // Bit 0 says the program itself is bold and bit 1 that it is italic; a font asked to be
        // either without its bit is one Qt alters. In fsType, 2 forbids embedding and 0x200 allows
        // bitmaps only.
        const quint16 macStyle = u16(face->head, 44);
        const quint16 fsType = u16(face->os2, 8);
        qsizetype from = 0, to = 0;
        // Only outlines we can copy as they are drawn (no variable or colour fonts), fonts
        // that allow it, and faces Qt draws as they are: a bold or italic it makes up from
        // a plain face stays with Qt's writer.
        const bool usable = face->size > 0 && face->head.size() >= 54 && face->hhea.size() >= 36 &&
            face->maxp.size() >= 6 && !face->glyf.isEmpty() && face->glyphCount > 0 && u16(face->hhea, 34) > 0 &&
            face->hmtx.size() >= 4 * qsizetype(u16(face->hhea, 34)) &&
            face->loca.size() >= (face->glyphCount + 1) * (face->longLoca ? 4 : 2) &&
            face->glyphData(quint32(face->glyphCount - 1), from, to) && fsType != 2 && !(fsType & 0x200) &&
            font.fontTable("fvar").isEmpty() && font.fontTable("COLR").isEmpty() &&
            !(font.weight() >= QFont::Bold && !(macStyle & 1)) &&
            !(font.style() != QFont::StyleNormal && !(macStyle & 2));
        if (usable) {
            face->widths.assign(size_t(face->glyphCount), -1);
            face->chars.assign(size_t(face->glyphCount), 0);
            face->names = font.fontTable("name");
            face->name = postScriptName(face->names, font);
            m_faces.push_back(std::move(face));
            index = int(m_faces.size() - 1);
        }
    }
    // Refused fonts are remembered too, with -1, so their tables are not read again for the next
    // run.
    m_known.emplace_back(font, index);
    m_lastFont = int(m_known.size() - 1);
    return index;
}

bool PdfGlyphText::add(int page, const PageGlyphRun& run) {
    // A run refused leaves no trace on the page.
    QByteArray& out = m_pages[page];
    // The lookup above creates the page's entry even if nothing is written. An entry left empty is
    // removed, so isEmpty() and objects() see only pages that have text.
    const bool taken = write(page, run, out);
    if (out.isEmpty())
        m_pages.erase(page);
    return taken;
}

const std::vector<int>& PdfGlyphText::pageFaces(int page) const {
    static const std::vector<int> none;
    const auto it = m_pageFaces.find(page);
    return it == m_pageFaces.end() ? none : it->second;
}

// Works in two passes: the first checks glyph ids and notes widths, the second writes. Every
// refusal comes before `out` is touched, so a false result leaves it unchanged.
bool PdfGlyphText::write(int page, const PageGlyphRun& run, QByteArray& out) {
    const int fi = faceOf(run.font);
    if (fi < 0)
        return false;
    Face& face = *m_faces[size_t(fi)];
    const qsizetype n = run.glyphs.size();
    // A run without glyphs counts as taken, though nothing is written; one whose positions do not
    // match its glyphs is refused.
    if (n == 0 || run.positions.size() != n)
        return n == 0;
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 g = run.glyphs[i];
        if (g >= face.widths.size())
            return false;
        if (face.widths[g] < 0) {
            // The advance Qt gives the glyph at the face's first size, exactly: text of
            // that size then needs no shifts at all.
            QPointF advance;
            face.raw.advancesForGlyphIndexes(&g, &advance, 1);
            // Rounded to the six decimals that /W will show, so the shifts below are reckoned from
            // the very width a viewer reads. An advance of 6.5 at size 12 gives 541.666667.
            face.widths[g] = std::round(advance.x() * 1000 / face.size * 1e6) / 1e6;
            if (i < run.chars.size())
                face.chars[g] = run.chars[i].unicode();
        }
    }
    auto& faces = m_pageFaces[page];
    if (std::find(faces.begin(), faces.end(), fi) == faces.end())
        faces.push_back(fi);
    const double size = run.font.pixelSize();
    // Room for the run: its state, and per glyph two escaped bytes and a shift.
    const qsizetype at = out.size();
    // Per glyph that is four bytes for two escaped ones, two brackets and one number. The writes
    // through `p` are not checked against the end, so whatever is added to the output must be
    // added here as well.
    out.resize(at + 320 + n * (6 + kPdfNumberRoom));
    char* p = out.data() + at;
    const auto put = [&p](const auto& text) { // a literal
        std::memcpy(p, text, sizeof(text) - 1);
        p += sizeof(text) - 1;
    };
    for (int k = 0; k < 3; ++k) {
        // Red, green and blue from the top down, as fractions of 1: 0x80 is 128 / 255, written
        // 0.501961.
        p = putPdfNumber(p, std::round(((run.color >> (16 - 8 * k)) & 0xff) / 255.0 * 1e6) / 1e6);
        *p++ = ' ';
    }
    put("rg\nBT\n/QzF");
    p = std::to_chars(p, p + 12, fi).ptr;
    *p++ = ' ';
    p = putPdfNumber(p, size);
    // The content has y running down; the -1 turns the glyphs upright again.
    put(" Tf\n1 0 0 -1 ");
    // Places as Qt's painter keeps them: in 64ths of a twip.
    const auto fixed = [](double v) { return double(roundedScaled(v, 64)) / 64; };
    double x = fixed(run.positions[0].x());
    p = putPdfNumber(p, x);
    *p++ = ' ';
    p = putPdfNumber(p, fixed(run.positions[0].y()));
    put(" Tm\n[(");
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 g = run.glyphs[i];
        // Two bytes a glyph id, as they are: a string in a content stream may hold any byte.
        for (const char c : {char(g >> 8), char(g & 0xff)}) {
            if (c == '(' || c == ')' || c == '\\') {
                *p++ = '\\';
                *p++ = c;
            } else if (c == '\r') {
                *p++ = '\\';
                *p++ = 'r';
            } else {
                *p++ = c;
            }
        }
        // Nothing follows the last glyph, so it needs no shift.
        if (i + 1 == n)
            break;
        // The glyph moves the pen by its width; a kerned pair or the next cell shifts it.
        const double next = fixed(run.positions[i + 1].x());
        // TJ subtracts its numbers, in thousandths of the text size, from the pen's place. With
        // width 500 and size 200 the pen moves 100; if the next glyph stands 104 further on, the
        // shift is 500 - 520 = -20, which adds the missing 4.
        const double shift = face.widths[g] - (next - x) * 1000 / size;
        x = next;
        // Anything this small is arithmetic noise that would be written as 0 and only split the
        // string.
        if (std::abs(shift) > 1e-7) {
            *p++ = ')';
            p = putPdfNumber(p, shift);
            *p++ = '(';
        }
    }
    put(")] TJ\nET\n");
    out.resize(p - out.constData());
    return true;
}

// Writes one font as five objects. The four besides `type0` take their numbers up front, since
// objects refer to ones that come later: from 20 on they are 20 to 23, and nextObject comes back
// as 24. The places noted count from the start of `out`.
void PdfGlyphText::putFont(size_t i, int type0, int& nextObject, QByteArray& out,
                           std::vector<std::pair<int, qsizetype>>& placed) const {
    const auto put = [&](int number, const QByteArray& text) {
        placed.emplace_back(number, out.size());
        out += text;
    };
    const Face& face = *m_faces[i];
    const int cid = nextObject++, descriptor = nextObject++, file = nextObject++, unicode = nextObject++;
    put(type0,
        object(type0,
               "<<\n/Type /Font\n/Subtype /Type0\n/BaseFont /" + face.name +
                   "\n/Encoding /Identity-H\n/DescendantFonts [" + QByteArray::number(cid) + " 0 R]\n/ToUnicode " +
                   QByteArray::number(unicode) + " 0 R\n>>"));
    // The identity mappings make the codes in the text glyph ids of the embedded program, which is
    // why subset() must not renumber them. Glyphs without an entry in /W have width 0.
    put(cid,
        object(cid,
               "<<\n/Type /Font\n/Subtype /CIDFontType2\n/BaseFont /" + face.name +
                   "\n/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>\n"
                   "/FontDescriptor " +
                   QByteArray::number(descriptor) + " 0 R\n/CIDToGIDMap /Identity\n/DW 0\n/W " + face.widthArray() +
                   "\n>>"));
    put(descriptor, object(descriptor, face.descriptor(file)));
    const QByteArray program = face.subset();
    // /Length1 is the size of the program before it is deflated.
    put(file, streamObject(file, program, "/Length1 " + QByteArray::number(program.size()) + '\n'));
    put(unicode, streamObject(unicode, face.toUnicode()));
}

QByteArray PdfGlyphText::fonts(const std::vector<int>& fontObjects, int& nextObject,
                               std::vector<std::pair<int, qsizetype>>& placed) const {
    QByteArray out;
    // Faces past the end of `fontObjects` are left out like those numbered 0.
    for (size_t i = 0; i < m_faces.size() && i < fontObjects.size(); ++i)
        if (fontObjects[i] > 0)
            putFont(i, fontObjects[i], nextObject, out, placed);
    return out;
}

// Writes all the fonts first, then one stream that saves the graphics state, then a text stream
// per page with text. Each font takes five numbers: from 10 on, two faces are objects 10 and 15
// and the saving stream is 20.
QByteArray PdfGlyphText::objects(int& nextObject, const std::vector<double>& pageHeights,
                                 std::map<int, PageAdditions>& pages,
                                 std::vector<std::pair<int, qsizetype>>& placed) const {
    QByteArray out;
    const auto put = [&](int number, const QByteArray& text) {
        placed.emplace_back(number, out.size());
        out += text;
    };
    std::vector<int> fontObjects(m_faces.size());
    for (size_t i = 0; i < m_faces.size(); ++i) {
        fontObjects[i] = nextObject++;
        putFont(i, fontObjects[i], nextObject, out, placed);
    }
    // One stream serves all pages, as it holds nothing that depends on the page.
    const int save = nextObject++;
    put(save, streamObject(save, "q\n"));
    for (const auto& [page, text] : m_pages) {
        PageAdditions& add = pages[page];
        add.before = save;
        add.after = nextObject++;
        // The Q undoes whatever the page's own content did to the graphics state. The matrix then
        // turns twips with y down into points with y up: on a page 842 points high, y = 240 lands
        // at 842 - 12 = 830.
        QByteArray content = "Q\nq\n0.05 0 0 -0.05 0 ";
        appendPdfNumber(content, page < int(pageHeights.size()) ? pageHeights[size_t(page)] : 0);
        content += " cm\n" + text + "Q\n";
        put(add.after, streamObject(add.after, content));
        // at() finds an entry because write() notes the face before it writes any text for the
        // page.
        for (const int fi : m_pageFaces.at(page))
            add.fonts += "/QzF" + QByteArray::number(fi) + ' ' + QByteArray::number(fontObjects[size_t(fi)]) + " 0 R\n";
    }
    return out;
}

} // namespace widgets
