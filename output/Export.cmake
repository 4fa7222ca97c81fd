# Picture files and the clipboard.
# markora_encoders: PNG, JPEG and BMP writers over a byte sink, and the file that
#   replaces its target only when complete. No Qt, so its tests and fuzzing run
#   without a display.
# markora_export: the save and clipboard commands of the tool window, with the
#   dialog, messages, wait cursor and clipboard behind small interfaces
#   (ExportPorts.h); the Qt implementations are in platform/.
add_library(markora_encoders STATIC
  PixelFormats.cpp
  PngWriter.cpp
  JpegWriter.cpp
  BmpWriter.cpp
  ${MARKORA_REPLACING_FILE}
  PictureFile.cpp
)
target_include_directories(markora_encoders PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_encoders PUBLIC markora_common PRIVATE ZLIB::ZLIB JPEG::JPEG Threads::Threads)

add_library(markora_export STATIC
  SaveCommand.cpp
  ClipboardCommand.cpp
)
target_include_directories(markora_export PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(markora_export PUBLIC markora_encoders)
