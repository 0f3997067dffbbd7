#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/clock.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"
#include "text/byte_string.h"

namespace fchron {

struct Cell {
    char character = ' ';
    std::uint8_t attribute = 7;

    bool operator==(const Cell&) const = default;
};

// The text screen: an in-memory model of W x H cells with the cursor, the scrolling
// window of rows 1 to H - 1 and the current colour. The model is the truth; when
// standard output is a terminal, a renderer mirrors it there. In stream mode text
// goes to standard output as bytes instead and the model is never drawn.
class Console {
  public:
    Console(StandardOutput& out, Terminal& terminal, Clock& clock);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // At the start of the run: takes W x H and decides streamMode; changes nothing on screen.
    void setUp();
    bool streamMode() const;
    int width() const;
    int height() const;

    void clear();
    void setForeground(int f);         // 5 "Illegal function call" outside 0-31
    void moveTo(int row, int column);  // 5 "Illegal function call" off the screen
    void printText(const ByteString& s);
    void printLine(const ByteString& s);
    void printIntegerLine(std::int16_t n);
    void beep();

    // Bytes written to standard output through the operating system (the untrapped
    // report, the key prompt): in console mode they land at the cursor as a teletype
    // prints them; in stream mode they go to standard output.
    void writeThroughSystem(std::string_view bytes);

    // Draws the model completely and flushes standard output: before every stop or wait.
    void present();
    // At the end of the run: cursor placed at the model's cursor and shown again, pen reset.
    void handBack();

    // The model, for the run and for tests.
    Cell cell(int row, int column) const;
    int cursorRow() const;
    int cursorColumn() const;
    std::uint8_t attribute() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace fchron
