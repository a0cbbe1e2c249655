// A child process for the testbed's own test: a combined read of a chip
// through /dev/i2c-N, as a program would make it, printed in hex.
//   i2c_read_helper /dev/i2c-1 0x50 0x10 4   ->  "0a 0b 0c 0d"
#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DEVICE ADDRESS OFFSET COUNT\n", argv[0]);
        return 2;
    }
    const int fd = open(argv[1], O_RDWR);
    if (fd < 0) {
        std::printf("open: %s\n", std::strerror(errno));
        return 1;
    }
    uint8_t offset = uint8_t(std::strtoul(argv[3], nullptr, 0));
    std::vector<uint8_t> data(std::strtoul(argv[4], nullptr, 0));
    const uint16_t address = uint16_t(std::strtoul(argv[2], nullptr, 0));
    i2c_msg msgs[2] = {{address, 0, 1, &offset}, {address, I2C_M_RD, uint16_t(data.size()), data.data()}};
    i2c_rdwr_ioctl_data rdwr{msgs, 2};
    if (ioctl(fd, I2C_RDWR, &rdwr) < 0) {
        std::printf("I2C_RDWR: %s\n", std::strerror(errno));
        return 1;
    }
    for (size_t i = 0; i < data.size(); ++i)
        std::printf(i ? " %02x" : "%02x", data[i]);
    std::printf("\n");
    close(fd);
    return 0;
}
