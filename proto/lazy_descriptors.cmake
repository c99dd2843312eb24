# Drops the static initialiser by which a generated file hands its descriptor to the pool
# before main. Every accessor of a file's descriptors hands it over (its imports first) at
# its first use, so the protocol's files are parsed when the protocol is first read: on the
# local server's warm-up thread, beside the game's start, not on its main thread before it.
file(READ ${FILE} _text)
string(REGEX REPLACE "PROTOBUF_ATTRIBUTE_INIT_PRIORITY2 static ::_pbi::AddDescriptorsRunner [^\n]*\n" "" _out "${_text}")
if(_out STREQUAL _text)
    message(FATAL_ERROR "${FILE}: no descriptor runner to drop (has the generator's form changed?)")
endif()
file(WRITE ${FILE} "${_out}")
