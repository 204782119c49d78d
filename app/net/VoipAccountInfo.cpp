// The record has no behaviour; this unit gives the library its object file.
#include "app/net/VoipAccountInfo.h"
