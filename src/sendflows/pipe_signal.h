#pragma once
// On Linux a write to a connection the server has closed raises SIGPIPE,
// which ends the program unless ignored; libcurl no longer shields the
// process from it with CURLOPT_NOSIGNAL (the calls run on worker threads).
// Windows has no such signal: the write fails, as it should.
namespace sendflows {

// The failed write then becomes libcurl's transport error.
void IgnoreBrokenPipeSignal();

}  // namespace sendflows
