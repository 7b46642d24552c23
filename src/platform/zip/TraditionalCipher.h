#pragma once
// The key stream of the ZIP format's traditional encryption, with which older archives
// of this system and password-protected setup archives are enciphered. It is weak and
// only ever used to read; archives written now are not enciphered.

#include <QByteArray>
#include <cstdint>

namespace zip::detail {

class TraditionalCipher {
public:
    // Each encrypted entry starts with this many bytes of enciphered header.
    static constexpr int kHeaderSize = 12;

    explicit TraditionalCipher(const QByteArray& password) {
        for (char c : password)
            update(static_cast<uint8_t>(c));
    }
    uint8_t decrypt(uint8_t c) {
        const uint8_t p = c ^ streamByte();
        update(p);
        return p;
    }
    uint8_t encrypt(uint8_t p) {
        const uint8_t c = p ^ streamByte();
        update(p);
        return c;
    }

private:
    static uint32_t crcByte(uint32_t crc, uint8_t b) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        return crc;
    }
    uint8_t streamByte() const {
        const uint16_t t = static_cast<uint16_t>(m_k2 | 2u);
        return static_cast<uint8_t>((static_cast<uint32_t>(t) * (t ^ 1u)) >> 8);
    }
    void update(uint8_t p) {
        m_k0 = crcByte(m_k0, p);
        m_k1 = (m_k1 + (m_k0 & 0xffu)) * 134775813u + 1u;
        m_k2 = crcByte(m_k2, static_cast<uint8_t>(m_k1 >> 24));
    }

    uint32_t m_k0 = 0x12345678u;
    uint32_t m_k1 = 0x23456789u;
    uint32_t m_k2 = 0x34567890u;
};

} // namespace zip::detail
