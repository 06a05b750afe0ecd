// Migrations: the schema as an ordered list of steps. Each step runs once, in its own transaction
// together with the bump of schema_version, so a server stopped half-way through an upgrade starts
// again from the last whole step. Steps are written once in the SQL both back ends share; only the
// spelling of an auto-increment key differs and is filled in per dialect.
#pragma once

#include "SqlConnection.h"

namespace pellora::server {

// Brings the database to the newest schema; returns the version reached.
int migrate(SqlConnection& conn);

// Number of the newest schema step.
int latestSchemaVersion();

} // namespace pellora::server
