#pragma once
// Runs once per run, right after the first scene has loaded and before any of its components'
// first frame: adds the services and UI scenes, whichever scene the run opened first, so that
// every service exists before anyone asks for it.
class RuntimeInit {
public:
    RuntimeInit() = delete;

    static void Init();
};
