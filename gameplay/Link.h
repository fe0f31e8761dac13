#pragma once
// The drawn link between the two blocks of a pair. The physical tie is the main block's distance
// joint; the link only shows it. This first version takes its pair and its size at set-up; laying
// its bones along the pair and showing the strain come with the link's own feature.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Block;
class GameSequence;

class Link : public engine::ComponentT<Link> {
public:
    // With the main block first. Boards scaled above 1 keep the link at its template size.
    void Init(Block* first, Block* second);

    float _minDistance = 1;
    engine::Ref<Block> _firstBlock;
    engine::Ref<Block> _secondBlock;
    bool _inited = false;
    bool _pull = false;

    void RemapRefs(engine::RefRemapper& r) override {
        r(_firstBlock);
        r(_secondBlock);
    }
};
