# The current printer over Qt's printing.
if(MARKORA_WINDOWS)
  # The Windows print system through Qt's Windows print engine; the spooler
  # itself names the default printer and a printer's port and driver.
  add_library(markora_platform_printer STATIC ${CMAKE_CURRENT_LIST_DIR}/PrinterDrawing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/windows/Printer.cpp ${CMAKE_CURRENT_LIST_DIR}/windows/PrinterOrigin.h
    ${CMAKE_CURRENT_LIST_DIR}/Printer.h)
  target_include_directories(markora_platform_printer PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(markora_platform_printer PUBLIC markora_printjob Qt6::PrintSupport
    PRIVATE winspool)
  return()
endif()
# libcups, where present, tells the port (device URI) of a queue, which Qt does not.
find_package(Cups QUIET)
add_library(markora_platform_printer STATIC ${CMAKE_CURRENT_LIST_DIR}/PrinterDrawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Printer.cpp ${CMAKE_CURRENT_LIST_DIR}/Printer.h)
target_include_directories(markora_platform_printer PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_platform_printer PUBLIC markora_printjob Qt6::PrintSupport)
if(Cups_FOUND)
  # Only its header: the library is opened at the first use, not at start-up.
  target_include_directories(markora_platform_printer PRIVATE ${CUPS_INCLUDE_DIR})
  target_link_libraries(markora_platform_printer PRIVATE ${CMAKE_DL_LIBS})
  target_compile_definitions(markora_platform_printer PRIVATE MARKORA_HAVE_CUPS)
endif()
