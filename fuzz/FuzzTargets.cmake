# The fuzz targets, their sources and the libraries they test, for the fuzz build and for the
# tests that replay their inputs.
#   rules_reader    the rules reader on any bytes
#   rules_scanner   rules and text from one input, loaded and scanned
#   text_model      edits, appended lines, undo and redo against a plain reference model
#   tool_output     what a build reads: the tools' output, recorded exit codes, a source's program kind
set(KORVEL_FUZZ_TARGETS rules_reader rules_scanner text_model tool_output)
set(KORVEL_FUZZ_SOURCE_rules_reader ${CMAKE_CURRENT_LIST_DIR}/RulesReaderFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_rules_reader korvel_highlight)
set(KORVEL_FUZZ_SOURCE_rules_scanner ${CMAKE_CURRENT_LIST_DIR}/RulesScannerFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_rules_scanner korvel_highlight)
set(KORVEL_FUZZ_SOURCE_text_model ${CMAKE_CURRENT_LIST_DIR}/TextModelFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_text_model korvel_textmodel)
set(KORVEL_FUZZ_SOURCE_tool_output ${CMAKE_CURRENT_LIST_DIR}/ToolOutputFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_tool_output korvel_build)
