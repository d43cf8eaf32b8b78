# The motion facade over the motion card library.
if(TARGET AxisBoard)
  target_sources(ZazozarevCore PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GugaoCardManage.h
    ${CMAKE_CURRENT_LIST_DIR}/GugaoCardManage.cpp)
  target_link_libraries(ZazozarevCore PUBLIC AxisBoard)
endif()
