// AdminClient: the `pellora-server admin ...` commands. Each command is one request to the
// /v1/admin API of a running server (--server URL, default the local one), carrying the admin
// key from the settings in the X-Admin-Key header. Talking to the server rather than to the
// database keeps a single writer of the schema and the same checks for the operator as for the
// game.
#pragma once

#include "Settings.h"

#include <string>
#include <vector>

namespace pellora::server {

// Runs one admin command; prints the reply on stdout (errors on stderr) and returns the exit code.
int runAdmin(const Settings& settings, const std::vector<std::string>& args);

} // namespace pellora::server
