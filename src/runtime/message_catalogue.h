// The message catalogue in its stored form: one block of bytes, the tag "<<FMSG>>", then records
// of a 16-bit little-endian number, the text and a 0x00 byte, then the end mark 0xFFFF.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kavronel::runtime {

// Message numbers other than the run-time errors (0x1000 + error number).
inline constexpr std::uint16_t kRunTimeErrorClass = 0x1000;
inline constexpr std::uint16_t kUnprintableError = 0x10FF;
inline constexpr std::uint16_t kHitAnyKey = 0x8007;
inline constexpr std::uint16_t kReportIn = 0x8008;
inline constexpr std::uint16_t kReportModule = 0x800B;
inline constexpr std::uint16_t kReportAtAddress = 0x800C;
inline constexpr std::uint16_t kFirstUnlocatedFault = 0x9800;  // reported without location
inline constexpr std::uint16_t kRunTimeInitializationError = 0x9801;
inline constexpr std::uint16_t kLowLevelFault = 0x9A00;        // plus the fault code
inline constexpr std::uint16_t kLowLevelFaultPrefix = 0x9AFF;  // CR LF, "run-time error "

// The stored catalogue of this program.
std::span<const std::uint8_t> MessageCatalogue();

// The text of the first record with that number in a stored catalogue, or none.
std::optional<std::string_view> LookupMessage(std::span<const std::uint8_t> catalogue,
                                              std::uint16_t number);
std::optional<std::string_view> LookupMessage(std::uint16_t number);

// The text WriteMessage writes for a number: a high byte 0 means a run-time error, and a number
// without a record reads "Unprintable error".
std::string_view MessageText(std::uint16_t number);

}  // namespace kavronel::runtime
