#pragma once

// The program's standard streams. The commands write through this, so the
// tests can run them in the test program and look at the bytes, on every
// system; SystemConsole is the real one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Console {
public:
    virtual ~Console() = default;
    // Standard output; false once it takes no more (a pipe whose reader has
    // gone, a full disk): the program then ends quietly.
    virtual bool Out(std::string_view bytes) = 0;
    virtual void Err(std::string_view bytes) = 0;
    // Whether standard error is a terminal, where a line can overwrite itself.
    virtual bool ErrIsTerminal() const = 0;
    // Up to `count` bytes of standard input: their number, 0 at its end, or
    // -1 with InError saying why.
    virtual std::int64_t In(void* buffer, std::size_t count) = 0;
    virtual std::string InError() const = 0;
};

// The process's own streams: on Windows, a console gets wide text and a pipe
// or file UTF-8 bytes.
class SystemConsole : public Console {
public:
    SystemConsole();
    bool Out(std::string_view bytes) override;
    void Err(std::string_view bytes) override;
    bool ErrIsTerminal() const override;
    std::int64_t In(void* buffer, std::size_t count) override;
    std::string InError() const override;

private:
    bool errTerminal_ = false;
    std::string inError_;
};
