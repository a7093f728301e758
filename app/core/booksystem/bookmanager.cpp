#include "core/booksystem/bookmanager.h"
