#pragma once
// The in-memory flow tables of modes "1" and "3".
namespace miurexport {

struct FlowTables {};

}  // namespace miurexport
