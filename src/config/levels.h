// Message levels and program flag slots by name: every caller of the message
// and flag functions passes these instead of raw masks and slot numbers.
#ifndef KVZ_CONFIG_LEVELS_H
#define KVZ_CONFIG_LEVELS_H

#include <cstdint>

// Message levels.  A level is a 32-bit mask passed with every message; the
// current level says which classes are shown.  Each class is one nibble, its
// four bits the sub-levels a to d, except that error and warn share the nibble
// of bits 4 to 7 (error a, b; warn c, d).  Messages with any error or warn bit
// go to standard error, all others to standard output.
constexpr uint32_t kMessPrint = 0x0000000F;  // help text, prompts, listings offered for a choice
constexpr uint32_t kMessPrintA = 0x00000001, kMessPrintB = 0x00000002;
constexpr uint32_t kMessPrintC = 0x00000004, kMessPrintD = 0x00000008;  // print d: the resource listing
constexpr uint32_t kMessError = 0x00000030;  // error a, b
constexpr uint32_t kMessErrorA = 0x00000010, kMessErrorB = 0x00000020;
constexpr uint32_t kMessWarn = 0x000000C0;   // failures the user must see
constexpr uint32_t kMessWarnC = 0x00000040, kMessWarnD = 0x00000080;
constexpr uint32_t kMessMess = 0x00000F00;   // progress lines and the banner
constexpr uint32_t kMessMessA = 0x00000100, kMessMessB = 0x00000200;
constexpr uint32_t kMessMessC = 0x00000400, kMessMessD = 0x00000800;  // mess d: the set-command dialogue
constexpr uint32_t kMessOut1 = 0x0000F000;   // header-file scan lines
constexpr uint32_t kMessOut1A = 0x00001000, kMessOut1B = 0x00002000;  // out1 a: the per-grid index prefix
constexpr uint32_t kMessOut1C = 0x00004000, kMessOut1D = 0x00008000;
constexpr uint32_t kMessOut2 = 0x000F0000;
constexpr uint32_t kMessOut2A = 0x00010000, kMessOut2B = 0x00020000;  // out2 a: first grid description line
constexpr uint32_t kMessOut2C = 0x00040000, kMessOut2D = 0x00080000;
constexpr uint32_t kMessOut3 = 0x00F00000;
constexpr uint32_t kMessOut3A = 0x00100000, kMessOut3B = 0x00200000;  // out3 a: model, time, level, variable
constexpr uint32_t kMessOut3C = 0x00400000, kMessOut3D = 0x00800000;
constexpr uint32_t kMessOut4 = 0x0F000000;
constexpr uint32_t kMessOut4A = 0x01000000;  // second grid description line
constexpr uint32_t kMessOut4B = 0x02000000;  // projection line; switches the header dump on
constexpr uint32_t kMessOut4C = 0x04000000, kMessOut4D = 0x08000000;
constexpr uint32_t kMessDebug = 0xF0000000;  // traces of date-based file selection and unit lookups
constexpr uint32_t kMessDebugA = 0x10000000, kMessDebugB = 0x20000000;
constexpr uint32_t kMessDebugC = 0x40000000;  // decoding traces
constexpr uint32_t kMessDebugD = 0x80000000;  // resource-file matches, GRIB section dumps

// The level at start-up (print to out2) and the one batch mode falls back to
// when the user set none (print, error and warn).
constexpr uint32_t kMessDefaultLevel = kMessPrint | kMessError | kMessWarn | kMessMess | kMessOut1 | kMessOut2;
constexpr uint32_t kMessBatchLevel = kMessPrint | kMessError | kMessWarn;
static_assert(kMessDefaultLevel == 0x000FFFFF && kMessBatchLevel == 0x000000FF, "the classes make up the start-up and batch levels");

// Program flag slots: FLAG_get and FLAG_set take these.  A slot that nothing
// set holds kFlagNotSet.
constexpr int kFlagNotSet = -9999;
constexpr int kFlagDevice = 2;             // output device class ("device")
constexpr int kFlagModel = 4;              // model code from the "model" resource
constexpr int kFlagDomainResult = 5;       // result of the latest domain text decoded
constexpr int kFlagDefaultTime = 6;        // default time of a time selection
constexpr int kFlagDefaultLevelType = 7;   // default level type of a level selection
constexpr int kFlagDefaultLevel = 8;       // default level of a level selection
constexpr int kFlagPlotType = 11;          // plot type code ("plot_type")
constexpr int kFlagOverwrite = 15;         // file overwrite policy ("file_param")
constexpr int kFlagGridFileType = 17;      // input, later output, grid file type
constexpr int kFlagBatch = 19;             // batch mode when greater than 0
constexpr int kFlagHelp = 20;              // help asked for when greater than 0

// Plot component switches: FLAG_setplot and FLAG_getplot take these.  Slot
// kPlotText is the sum of the six text corners, kPlotAll the sum of all others.
constexpr int kPlotText = 0;
constexpr int kPlotTextUL = 1, kPlotTextUC = 2, kPlotTextUR = 3;
constexpr int kPlotTextLL = 4, kPlotTextLC = 5, kPlotTextLR = 6;
constexpr int kPlotData = 7, kPlotMap = 8, kPlotGrid = 9, kPlotSum = 10, kPlotBord = 11;
constexpr int kPlotAll = 12;

#endif
