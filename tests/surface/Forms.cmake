markora_qttest(NAME test_surface_forms SOURCES ScreenFormTest.cpp LIBS markora_surface)
