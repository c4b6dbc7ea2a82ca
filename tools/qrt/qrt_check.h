// qrt --check-connection: what a connection reached, one line each, for whoever sets up a desk or a
// server: the server's version, TLS with its version and cipher, the user, the database, and each
// table registered as a data file with whether it has the find's index.
#pragma once

namespace rt::qrt {

// Prints the lines (the runtime is started and connected); exit status 0, or 2 with the reason on
// standard error when there is no connection or the server does not answer.
int QrtCheckConnection();

}  // namespace rt::qrt
