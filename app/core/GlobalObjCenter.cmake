# The device hub: one object of every device library the program drives.
# Left out of a build that does not configure all of them.
set(_zz_hub_libs AxisBoard ArmService CylinderDrive ScanPathGen VisionClient BeamHead
  WashClient OrientClient QTLogger)
set(_zz_hub_complete TRUE)
foreach(lib IN LISTS _zz_hub_libs)
  if(NOT TARGET ${lib})
    set(_zz_hub_complete FALSE)
  endif()
endforeach()
if(_zz_hub_complete)
  target_sources(ZazozarevCore PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GlobalObjCenter.h
    ${CMAKE_CURRENT_LIST_DIR}/GlobalObjCenter.cpp)
  target_link_libraries(ZazozarevCore PUBLIC ${_zz_hub_libs})
  set_property(GLOBAL PROPERTY ZZ_CORE_HAS_HUB TRUE)
endif()
