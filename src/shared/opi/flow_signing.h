#pragma once
// Signing an OPI flow: one more signature, parallel to those it has (the DSGA
// signs first, the head of school later, often on another computer).
#include <string>
#include <string_view>

namespace platform {
class Signer;
}

namespace opi {

// The flow `bytes` (named `name` in messages) with one more signature by
// `signer` at `signingTime` ("YYYY-MM-DDThh:mm:ssZ"). Throws AppError, and
// nothing is signed, when the file is not a flow, when a signature it already
// has is not valid (the flow changed after it: signing again would not mend it),
// or when the signed flow is not valid against the schema.
std::string SignFlow(std::string_view bytes, const std::string& name, const platform::Signer& signer,
                     const std::string& signingTime);

}  // namespace opi
