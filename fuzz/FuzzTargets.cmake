# The fuzz targets, their sources and the libraries they test, for the fuzz build and for the
# tests that replay their inputs.
#   rules_reader      the rules reader on any bytes
#   rules_scanner     rules and text from one input, loaded and scanned
#   text_model        edits, appended lines, undo and redo against a plain reference model
#   profile_reader    the settings reader on any bytes, every name it mentions looked up
#   template_folder   a template's description and text files from one input, loaded and appended
#   codec_round_trip  a document's bytes split, decoded and encoded, opened and saved
#   tool_output       what a build reads: the tools' output, recorded exit codes, a source's program kind
#   debug_info        what the debugger reads: listings, maps and their combination, machine code
#   reference_reader  a reference file from any bytes, its look-ups, and the INT function finder on its lines
#   dos_program       any bytes as a DOS program run in the DOS machine, with any input
set(KORVEL_FUZZ_TARGETS rules_reader rules_scanner text_model profile_reader template_folder codec_round_trip tool_output
    debug_info reference_reader dos_program)
set(KORVEL_FUZZ_SOURCE_rules_reader ${CMAKE_CURRENT_LIST_DIR}/RulesReaderFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_rules_reader korvel_highlight)
set(KORVEL_FUZZ_SOURCE_rules_scanner ${CMAKE_CURRENT_LIST_DIR}/RulesScannerFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_rules_scanner korvel_highlight)
set(KORVEL_FUZZ_SOURCE_text_model ${CMAKE_CURRENT_LIST_DIR}/TextModelFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_text_model korvel_textmodel)
set(KORVEL_FUZZ_SOURCE_profile_reader ${CMAKE_CURRENT_LIST_DIR}/ProfileReaderFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_profile_reader korvel_platform)
set(KORVEL_FUZZ_SOURCE_template_folder ${CMAKE_CURRENT_LIST_DIR}/TemplateFolderFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_template_folder korvel_templates)
set(KORVEL_FUZZ_SOURCE_codec_round_trip ${CMAKE_CURRENT_LIST_DIR}/CodecRoundTripFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_codec_round_trip korvel_textmodel)
set(KORVEL_FUZZ_SOURCE_tool_output ${CMAKE_CURRENT_LIST_DIR}/ToolOutputFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_tool_output korvel_toolchain)
set(KORVEL_FUZZ_SOURCE_debug_info ${CMAKE_CURRENT_LIST_DIR}/DebugInfoFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_debug_info korvel_debug_info)
set(KORVEL_FUZZ_SOURCE_reference_reader ${CMAKE_CURRENT_LIST_DIR}/ReferenceReaderFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_reference_reader korvel_reference)
set(KORVEL_FUZZ_SOURCE_dos_program ${CMAKE_CURRENT_LIST_DIR}/DosProgramFuzzer.cpp)
set(KORVEL_FUZZ_LIBS_dos_program korvel_dos)
