# The alarm centre needs nothing beyond Qt Core.
target_sources(ZazozarevCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GlobalAlarmCenter.h
  ${CMAKE_CURRENT_LIST_DIR}/GlobalAlarmCenter.cpp)
