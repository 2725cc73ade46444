# The fuzz targets and their sources, for the fuzz build and for the tests that replay their inputs.
#   rules_reader    the rules reader on any bytes
#   rules_scanner   rules and text from one input, loaded and scanned
#   tool_output     what a build reads: the tools' output, recorded exit codes, a source's program kind
# KORVEL_FUZZ_LIBS_<target> names the libraries a target needs beyond the highlighter.
set(KORVEL_FUZZ_TARGETS rules_reader rules_scanner tool_output)
set(KORVEL_FUZZ_SOURCE_rules_reader ${CMAKE_CURRENT_LIST_DIR}/RulesReaderFuzzer.cpp)
set(KORVEL_FUZZ_SOURCE_rules_scanner ${CMAKE_CURRENT_LIST_DIR}/RulesScannerFuzzer.cpp)
set(KORVEL_FUZZ_SOURCE_tool_output ${CMAKE_CURRENT_LIST_DIR}/ToolOutputFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_tool_output korvel_build)
