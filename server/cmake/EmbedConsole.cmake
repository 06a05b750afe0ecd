# Writes OUTPUT, a C++ file holding the console's files (FILES, a comma-separated list of paths
# under DIR) as byte arrays, so the server serves the console it was built with from its own binary.
string(REPLACE "," ";" FILES "${FILES}")
set(entries "")
set(arrays "")
set(index 0)
foreach(path IN LISTS FILES)
  file(READ "${DIR}/${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND arrays "const char kFile${index}[] = {${bytes} 0};\n")
  if(path MATCHES "\\.html$")
    set(type "text/html; charset=utf-8")
  elseif(path MATCHES "\\.css$")
    set(type "text/css; charset=utf-8")
  elseif(path MATCHES "\\.js$")
    set(type "text/javascript; charset=utf-8")
  elseif(path MATCHES "\\.svg$")
    set(type "image/svg+xml")
  else()
    message(FATAL_ERROR "console file of unknown type: ${path}")
  endif()
  string(APPEND entries "    {\"${path}\", \"${type}\", std::string_view(kFile${index}, sizeof kFile${index} - 1)},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from server/console by cmake/EmbedConsole.cmake.
#include \"ConsoleFiles.h\"

namespace pellora::server {

namespace {
${arrays}
const ConsoleFile kFiles[] = {
${entries}};
} // namespace

std::span<const ConsoleFile> consoleFiles() {
    return kFiles;
}

} // namespace pellora::server
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
