# A map in the form cmake/Layers.cmake writes, for two layers where the lower
# one includes the higher: the test LayerCheckRefusesAnUpwardInclude expects
# cmake/CheckLayers.cmake to fail on it.
set(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/fixture")
set("LAYER_OF_low/Low" low)
set("LAYER_OF_high/High" high)
set(FILES "low/Low.h;high/High.h")
set(ALLOWED_low "low")
set(ALLOWED_high "high;low")
