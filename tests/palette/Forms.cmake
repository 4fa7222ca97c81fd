markora_qttest(NAME test_palette_forms SOURCES ToolFormTest.cpp LIBS markora_palette)
