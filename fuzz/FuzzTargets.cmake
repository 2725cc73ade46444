# The fuzz targets and their sources, for the fuzz build and for the tests that replay their inputs.
#   rules_reader    the rules reader on any bytes
#   rules_scanner   rules and text from one input, loaded and scanned
set(KORVEL_FUZZ_TARGETS rules_reader rules_scanner)
set(KORVEL_FUZZ_SOURCE_rules_reader ${CMAKE_CURRENT_LIST_DIR}/RulesReaderFuzzer.cpp)
set(KORVEL_FUZZ_SOURCE_rules_scanner ${CMAKE_CURRENT_LIST_DIR}/RulesScannerFuzzer.cpp)
