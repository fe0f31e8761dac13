/*
 * Hands the stored rate to the engine once, at creation.
 */
#include "core/Startup/TargetFramerate.h"

#include "engine/time/Time.h"

void TargetFramerate::OnCreate() { engine::Time::SetTargetFrameRate(_frameRate); }
