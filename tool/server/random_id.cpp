/*
 * Draws 16 bytes from the kernel's random source and writes them as 32 lowercase hex digits, the
 * form the job routes match.
 */
#include "random_id.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "tool_error.h"

namespace cantilexia::server {

std::string RandomId() {
    std::array<unsigned char, 16> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        // getrandom may return fewer bytes than asked, so the loop reads until all 16 are filled;
        // an interrupted call is retried.
        const ssize_t read = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (read < 0) {
            if (errno == EINTR) continue;
            throw ToolError(std::string("no random numbers from the system (") +
                            std::strerror(errno) + ")");
        }
        got += static_cast<std::size_t>(read);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    for (const unsigned char byte : bytes) {
        // The high nibble comes first; for example, the byte 0x3c gives "3c".
        id += kDigits[byte >> 4];
        id += kDigits[byte & 0xF];
    }
    return id;
}

}  // namespace cantilexia::server
