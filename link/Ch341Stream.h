#pragma once

#include <cstdint>
#include <vector>

// The CH341's I2C command stream, packed as the board takes it: OUT packets
// of at most 32 bytes, each parsed on its own, each opening with 0xAA; one
// I2C transfer may span packets. A packet's answers (the status byte of a
// byte sent with one, the bytes read) come back together as one IN packet
// of at most 32 bytes, and an IN transfer ends at the first packet shorter
// than 32. So a batch (one OUT transfer of packets) is fetched with as few
// IN transfers as its answers allow: a read fills each packet with 32
// answers, and an IN transfer asks for exactly the bytes due up to and
// including a short packet.
//
// Each call that makes answers says where they will stand among the
// batch's answers, so a transaction is written as its steps:
//
//   Ch341Stream s;
//   s.Start();
//   const int ack = s.SendChecked(0xA0);
//   s.Send({0x00, 0x10});
//   s.Start();
//   s.SendChecked(0xA1);
//   const int data = s.Read(256);
//   s.Stop();
//   ... Ch341Stream::Acknowledged(answers[ack]), answers[data .. data + 255]
class Ch341Stream {
public:
    static constexpr int PacketBytes = 32;
    // The clock codes of 0x60|s, by kHz: 20, 100, 400, 750.
    static int SpeedCode(int khz);

    void Speed(int code);
    void Start();
    void Stop();
    // A byte whose acknowledge comes back: the index of its status byte.
    int SendChecked(uint8_t b);
    // Bytes with no acknowledge reported.
    void Send(const uint8_t* bytes, int n);
    void Send(const std::vector<uint8_t>& bytes) { Send(bytes.data(), int(bytes.size())); }
    // `n` bytes (at least 1), each acknowledged but the last, as a read
    // must end: the index of the first.
    int Read(int n);

    bool Empty() const { return packets_.empty(); }
    int Answers() const { return answers_; }
    int Packets() const { return int(packets_.size()); }
    // The OUT transfer: every packet but the last filled to 32 bytes.
    std::vector<uint8_t> Out() const;
    // The lengths of the IN transfers that fetch the answers, in order.
    std::vector<int> InTransfers() const;

    // Bit 7 of a status byte set says "not acknowledged"; the other bits
    // mean nothing anyone has documented.
    static bool Acknowledged(uint8_t status) { return (status & 0x80) == 0; }

private:
    struct Packet {
        std::vector<uint8_t> Bytes;
        int Answers = 0;
    };
    // The packet under way with room for `bytes` more command bytes and
    // `answers` more answers; a new one where it has not.
    Packet& Room(int bytes, int answers);

    std::vector<Packet> packets_;
    int answers_ = 0;
};
