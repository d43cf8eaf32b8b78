# The machine database; its tables come from schema/Zazozarev.sql.
target_sources(ZazozarevCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DatabaseManage.h
  ${CMAKE_CURRENT_LIST_DIR}/DatabaseManage.cpp)
target_link_libraries(ZazozarevCore PUBLIC Qt5::Sql)
set(ZZ_DATABASE_SCHEMA ${CMAKE_CURRENT_LIST_DIR}/schema/Zazozarev.sql CACHE INTERNAL
  "Schema of the machine database")
