# Writers, file replacement and the two commands: plain, no display needed.
markora_gtest(NAME test_export LABEL plain
  SOURCES PngWriterTest.cpp JpegWriterTest.cpp BmpWriterTest.cpp ExportFileTest.cpp ExportCommandTest.cpp
  LIBS markora_export ZLIB::ZLIB JPEG::JPEG)

# Qt's image readers as a second, independent decoder of the written files.
markora_gtest(NAME test_export_qtread LABEL plain QT_MAIN
  SOURCES ExportQtReadTest.cpp
  LIBS markora_encoders Qt6::Gui)
