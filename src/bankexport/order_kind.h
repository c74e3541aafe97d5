#pragma once
namespace bankexport {

// The two kinds of order of a list: MANDATI.xml and REVERSALI.xml.
enum class OrderKind { Mandato = 1, Reversale = 2 };

}  // namespace bankexport
