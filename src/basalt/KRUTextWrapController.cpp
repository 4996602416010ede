#include "KRUTextWrapController.h"

KRUTextWrapController::~KRUTextWrapController() = default;
