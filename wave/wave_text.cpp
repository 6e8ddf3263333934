#include "wave_text.h"
