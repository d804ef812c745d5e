#include "frontend/ios_review_request.h"

// Desktop and Android builds offer no in-game review prompt, so there is nothing to do.
void iOSReviewRequest::Request() {}
