/*
 * Owns the Recast/Detour mesh and answers queries on it. Build turns triangles into voxels tile by
 * tile, stores the resulting layers in a tile cache and makes the polygons from there, so a change
 * of obstacles rebuilds just the tiles it touches. Adding or removing an obstacle only queues the
 * change and sets `dirty_`; Flush applies the queue and runs before each position or path query.
 * References to obstacles belong to one mesh, so after a build or a clear the registered obstacles
 * are told to forget theirs and carve again.
 */
#include "engine/nav/internal/NavWorld.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/DetourTileCacheBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/nav/NavMeshObstacle.h"

namespace engine::nav_detail {

namespace {

// Layers the tile cache keeps per tile: ground and box tops stacked over one another.
constexpr int kLayersPerTile = 4;
// Tiles a mesh may have: beyond it the voxels grow, so a huge floor stays a bounded build.
constexpr int kMaxTiles = 1024;
constexpr int kMaxObstacles = 256;
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 256;
constexpr int kQueryNodes = 2048;

// The cache's tiles are kept as they are: they are small, and copying is faster than packing.
struct CopyCompressor : dtTileCacheCompressor {
    // A plain copy never grows, so the input size is bound enough.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxSize, int* compressedSize) override {
        if (bufferSize > maxSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Areas are stored plus one (0 is Recast's "nothing here"); a polygon's flags are its area's bit,
// so a query's area mask is its include flags.
struct AreaFlags : dtTileCacheMeshProcess {
    // The tile cache calls this for each tile it builds, again after obstacle changes, so rebuilt
    // polygons keep their flags.
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            const int area = polyAreas[i];
            // Stored area 3 is area 2 and gets the flag 1 << 2 = 4. A value outside 1 to 16 gets
            // no flag, and no filter lets it through.
            polyFlags[i] = area >= 1 && area <= NavMesh::MaxAreas ? static_cast<unsigned short>(1u << (area - 1)) : 0;
        }
    }
};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Rounds up to a power of two: 2500 gives 4096, and 0 or 1 gives 1.
unsigned NextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds down, which is exact for the powers of two it is given here.
unsigned Log2(unsigned v) {
    unsigned r = 0;
    while (v > 1) {
        v >>= 1;
        ++r;
    }
    return r;
}

dtQueryFilter FilterFor(int areaMask) {
    dtQueryFilter filter;
    // Detour's flags are 16 bits wide; AllAreas, being -1, becomes 0xFFFF and admits all sixteen
    // areas.
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFF));
    filter.setExcludeFlags(0);
    return filter;
}

}  // namespace

// All that lives and dies with one mesh. The cache keeps pointers to the compressor, the allocator
// and the flag process, so they sit beside it and must not move while it lives.
struct NavWorld::Detour {
    CopyCompressor compressor;
    AreaFlags process;
    dtTileCacheAlloc alloc;
    dtNavMesh* mesh = nullptr;
    dtTileCache* cache = nullptr;
    dtNavMeshQuery* query = nullptr;
    float agentRadius = 0;
    float agentHeight = 0;

    ~Detour() {
        // The query goes before the mesh it points into. A build that stops halfway also ends
        // here, with the pointers not yet filled still null.
        dtFreeNavMeshQuery(query);
        dtFreeTileCache(cache);
        dtFreeNavMesh(mesh);
    }
};

NavWorld& NavWorld::Get() {
    static NavWorld world;
    return world;
}

NavWorld::NavWorld() = default;
NavWorld::~NavWorld() = default;

bool NavWorld::Built() const { return d_ != nullptr; }

void NavWorld::Clear() {
    // Dropped before the obstacles are told, so that their attempt to carve again finds no mesh
    // and leaves them uncarved.
    d_.reset();
    owner_ = nullptr;
    dirty_ = false;
    for (NavMeshObstacle* o : obstacles_) o->Recarve();
}

// Returns the number of polygons, or -1 with `error` set. The old mesh is gone in either case, and
// the new one is put in place only after the last step that can fail.
int NavWorld::Build(const BuildInput& input, const NavMeshBuildSettings& settingsIn, std::string& warning,
                    std::string& error, const void* owner) {
    d_.reset();
    dirty_ = false;
    owner_ = nullptr;
    settings_ = settingsIn;
    NavMeshBuildSettings& s = settings_;
    // Values that are not finite or lie below the least allowed fall back to the default: a radius
    // of -1 becomes 0.5, while 0 is kept.
    auto sane = [](float v, float lo, float fallback) { return std::isfinite(v) && v >= lo ? v : fallback; };
    const NavMeshBuildSettings defaults;
    s.agentRadius = sane(s.agentRadius, 0.0f, defaults.agentRadius);
    s.agentHeight = sane(s.agentHeight, 0.01f, defaults.agentHeight);
    s.agentClimb = sane(s.agentClimb, 0.0f, defaults.agentClimb);
    s.agentSlope = std::clamp(sane(s.agentSlope, 0.0f, defaults.agentSlope), 0.0f, 89.0f);
    s.voxelSize = sane(s.voxelSize, 0.01f, defaults.voxelSize);
    // The upper end also keeps a layer's width and height, which leave out the border, within the
    // single bytes of the tile header.
    s.tileSize = std::clamp(s.tileSize, 16, 128);

    const size_t vertexCount = input.vertices.size() / 3;
    // Triangles without an area are left out, so the shorter of the two lists decides.
    const size_t triangleCount = std::min(input.triangles.size() / 3, input.areas.size());
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    bool any = false;
    for (size_t v = 0; v < vertexCount; ++v) {
        const float* p = &input.vertices[v * 3];
        // The first vertex sets both corners; starting from zero would stretch the bounds to the
        // origin.
        if (!any) {
            dtVcopy(bmin, p);
            dtVcopy(bmax, p);
            any = true;
        }
        dtVmin(bmin, p);
        dtVmax(bmax, p);
    }
    if (!any || triangleCount == 0) {
        error = "no geometry to build from";
        return -1;
    }
    // The voxel grid stays within kMaxTiles tiles: a floor too large for the chosen voxels gets
    // coarser ones rather than an unbounded build.
    float cs = s.voxelSize;
    for (;;) {
        const float tileWorld = static_cast<float>(s.tileSize) * cs;
        // Kept as doubles because the count for a huge floor may not fit an int. The casts further
        // down come after this loop has bounded it.
        const double tw = std::ceil((bmax[0] - bmin[0]) / tileWorld), th = std::ceil((bmax[2] - bmin[2]) / tileWorld);
        if (std::max(1.0, tw) * std::max(1.0, th) <= kMaxTiles) break;
        // Doubling quarters the tiles of a large floor: 400 by 400 units with tiles of 8 need 50 x
        // 50 = 2500, with tiles of 16 only 25 x 25 = 625, which is within the limit.
        cs *= 2;
    }
    if (cs != s.voxelSize)
        warning = "the geometry is too large for voxels of " + std::to_string(s.voxelSize) + "; built with " +
                  std::to_string(cs);
    s.voxelSize = cs;
    // Heights are measured twice as finely as the ground plan.
    const float ch = cs * 0.5f;
    // Height and radius round up and the climb rounds down, so rounding never lets an agent
    // through where it would not fit. The defaults give 24 cells of height, 4 of climb and 3 of
    // radius.
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    const int walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
    // Each tile is voxelised with a margin, since erosion at its edge depends on what stands just
    // beyond. The default radius gives 3 + 3 = 6 cells, so a tile of 48 is built from a grid of 60
    // by 60.
    const int border = walkableRadius + 3;
    const int ts = s.tileSize;
    const float tileWorld = static_cast<float>(ts) * cs;
    const int tilesX = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / tileWorld)));
    const int tilesZ = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / tileWorld)));
    // Room above the highest top for the agent to stand in.
    bmax[1] += s.agentHeight;

    auto d = std::make_unique<Detour>();
    d->agentRadius = s.agentRadius;
    d->agentHeight = s.agentHeight;
    dtTileCacheParams tcp{};
    dtVcopy(tcp.orig, bmin);
    tcp.cs = cs;
    tcp.ch = ch;
    tcp.width = ts;
    tcp.height = ts;
    // The cache takes these three in world units, unlike the cell counts that Recast gets below.
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentClimb;
    tcp.maxSimplificationError = 1.3f;
    tcp.maxTiles = tilesX * tilesZ * kLayersPerTile;
    tcp.maxObstacles = kMaxObstacles;
    d->cache = dtAllocTileCache();
    if (!d->cache || dtStatusFailed(d->cache->init(&tcp, &d->alloc, &d->compressor, &d->process))) {
        error = "the tile cache could not be set up";
        return -1;
    }
    dtNavMeshParams nmp{};
    dtVcopy(nmp.orig, bmin);
    nmp.tileWidth = tileWorld;
    nmp.tileHeight = tileWorld;
    // Polygon references have 22 bits for the tile and the polygon in it.
    const unsigned tileBits = std::min(14u, Log2(NextPow2(static_cast<unsigned>(tcp.maxTiles))));
    // With 625 tiles of 4 layers, 2500 rounds up to 4096, which takes 12 bits and leaves 10, or
    // 1024 polygons, for each tile. More tiles or layers would leave fewer polygons.
    nmp.maxTiles = 1 << tileBits;
    nmp.maxPolys = 1 << (22 - tileBits);
    d->mesh = dtAllocNavMesh();
    if (!d->mesh || dtStatusFailed(d->mesh->init(&nmp))) {
        error = "the navigation mesh could not be set up";
        return -1;
    }

    // Recast's areas: walkable triangles carry their area plus one, the rest nothing.
    std::vector<unsigned char> areas(triangleCount);
    for (size_t t = 0; t < triangleCount; ++t) {
        const int a = input.areas[t];
        // A triangle without a usable area, such as the -1 of a steep face, is still turned into
        // voxels and so blocks the way.
        areas[t] = a >= 0 && a < NavMesh::MaxAreas ? static_cast<unsigned char>(a + 1) : RC_NULL_AREA;
    }
    rcContext ctx(false);
    const int nv = static_cast<int>(vertexCount);
    const int nt = static_cast<int>(triangleCount);
    for (int tz = 0; tz < tilesZ; ++tz)
        for (int tx = 0; tx < tilesX; ++tx) {
            float tmin[3] = {bmin[0] + static_cast<float>(tx) * tileWorld, bmin[1], bmin[2] + static_cast<float>(tz) * tileWorld};
            float tmax[3] = {tmin[0] + tileWorld, bmax[1], tmin[2] + tileWorld};
            tmin[0] -= static_cast<float>(border) * cs;
            tmin[2] -= static_cast<float>(border) * cs;
            tmax[0] += static_cast<float>(border) * cs;
            tmax[2] += static_cast<float>(border) * cs;
            const int size = ts + border * 2;
            rcHeightfield* solid = rcAllocHeightfield();
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            rcHeightfieldLayerSet* layers = rcAllocHeightfieldLayerSet();
            // The chain stops at the first failure, so a null from an allocation is never
            // dereferenced.
            bool ok = solid && chf && layers && rcCreateHeightfield(&ctx, *solid, size, size, tmin, tmax, cs, ch) &&
                      rcRasterizeTriangles(&ctx, input.vertices.data(), nv, input.triangles.data(), areas.data(), nt,
                                           *solid, walkableClimb);
            if (ok) {
                // Makes low steps within the climb walkable. It has to run before the ledge
                // filter, whose result it would otherwise undo.
                rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
                rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
                rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);
                // Erosion pulls the walkable area back by the agent's radius, so the mesh shows
                // where an agent's centre may be, not its edge.
                ok = rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf) &&
                     rcErodeWalkableArea(&ctx, walkableRadius, *chf) &&
                     rcBuildHeightfieldLayers(&ctx, *chf, border, walkableHeight, *layers);
            }
            if (ok)
                for (int i = 0; i < std::min(layers->nlayers, kLayersPerTile); ++i) {
                    // Layers beyond the fourth are dropped, in keeping with the room reserved in
                    // `maxTiles`.
                    const rcHeightfieldLayer& l = layers->layers[i];
                    dtTileCacheLayerHeader header{};
                    header.magic = DT_TILECACHE_MAGIC;
                    header.version = DT_TILECACHE_VERSION;
                    header.tx = tx;
                    header.ty = tz;
                    header.tlayer = i;
                    dtVcopy(header.bmin, l.bmin);
                    dtVcopy(header.bmax, l.bmax);
                    header.width = static_cast<unsigned char>(l.width);
                    header.height = static_cast<unsigned char>(l.height);
                    header.minx = static_cast<unsigned char>(l.minx);
                    header.maxx = static_cast<unsigned char>(l.maxx);
                    header.miny = static_cast<unsigned char>(l.miny);
                    header.maxy = static_cast<unsigned char>(l.maxy);
                    header.hmin = static_cast<unsigned short>(l.hmin);
                    header.hmax = static_cast<unsigned short>(l.hmax);
                    unsigned char* data = nullptr;
                    int dataSize = 0;
                    if (dtStatusFailed(dtBuildTileCacheLayer(&d->compressor, &header, l.heights, l.areas, l.cons,
                                                             &data, &dataSize)))
                        continue;
                    // With this flag the cache frees the data once it has accepted the tile; after
                    // a refusal the data is still ours to free.
                    if (dtStatusFailed(d->cache->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
                        dtFree(data);
                }
            // Freed before `ok` is looked at, so the error return below leaks nothing.
            rcFreeHeightfieldLayerSet(layers);
            rcFreeCompactHeightfield(chf);
            rcFreeHeightField(solid);
            if (!ok) {
                error = "the voxels of tile " + std::to_string(tx) + ", " + std::to_string(tz) + " could not be built";
                return -1;
            }
        }
    // Makes polygons from the stored layers. The cache stays afterwards, since cutting or closing
    // a hole starts again from these layers.
    for (int tz = 0; tz < tilesZ; ++tz)
        for (int tx = 0; tx < tilesX; ++tx) d->cache->buildNavMeshTilesAt(tx, tz, d->mesh);
    d->query = dtAllocNavMeshQuery();
    if (!d->query || dtStatusFailed(d->query->init(d->mesh, kQueryNodes))) {
        error = "the path search could not be set up";
        return -1;
    }
    int polygons = 0;
    const dtNavMesh* mesh = d->mesh;
    // Slots of the mesh that hold no tile have no header. The count is taken before obstacles cut
    // their holes, so it describes the bare ground.
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* tile = mesh->getTile(i); tile && tile->header) polygons += tile->header->polyCount;
    d_ = std::move(d);
    owner_ = owner;
    // Has to follow the move into `d_`, because carving adds to the mesh held there.
    for (NavMeshObstacle* o : obstacles_) o->Recarve();
    Flush();
    return polygons;
}

// Returns 0 when no hole could be queued; the obstacle then counts as uncarved.
unsigned NavWorld::AddObstacle(const Vec3& bottom, float radius, float height) {
    if (!d_ || !Finite(bottom) || !std::isfinite(radius) || !std::isfinite(height)) return 0;
    const float pos[3] = {bottom.x, bottom.y, bottom.z};
    dtObstacleRef ref = 0;
    // The mesh is for agents' centres, so the hole grows by their radius: an obstacle of 0.5 with
    // agents of 0.5 cuts a circle of 1.
    const float r = std::max(0.0f, radius) + d_->agentRadius;
    const float h = std::max(0.0f, height);
    dtStatus status = d_->cache->addObstacle(pos, r, h, &ref);
    if (dtStatusFailed(status) && dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
        // The cache takes a bounded number of changes at a time: apply those first.
        Flush();
        status = d_->cache->addObstacle(pos, r, h, &ref);
    }
    if (dtStatusFailed(status)) return 0;
    // The hole appears at the next Flush, so many changes between two queries are applied
    // together.
    dirty_ = true;
    return ref;
}

void NavWorld::RemoveObstacle(unsigned ref) {
    // Without a mesh there is no hole left to remove, and 0 is the reference of an obstacle that
    // has none.
    if (!d_ || !ref) return;
    dtStatus status = d_->cache->removeObstacle(ref);
    if (dtStatusFailed(status) && dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
        Flush();
        d_->cache->removeObstacle(ref);
    }
    dirty_ = true;
}

void NavWorld::Register(NavMeshObstacle* obstacle) {
    // Registering twice has no effect, so an obstacle is told to carve once per rebuild. The list
    // holds plain pointers, which is why an obstacle must unregister before it is destroyed.
    if (std::find(obstacles_.begin(), obstacles_.end(), obstacle) == obstacles_.end()) obstacles_.push_back(obstacle);
}

void NavWorld::Unregister(NavMeshObstacle* obstacle) {
    obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), obstacle), obstacles_.end());
}

void NavWorld::Flush() {
    if (!d_ || !dirty_) return;
    // Cleared first: changes made after this call set it again.
    dirty_ = false;
    // Each call rebuilds a bounded number of tiles; every tile of a bounded mesh is done long
    // before this cap.
    for (int i = 0; i < kMaxTiles * kLayersPerTile + 64; ++i) {
        bool upToDate = false;
        if (dtStatusFailed(d_->cache->update(0, d_->mesh, &upToDate)) || upToDate) return;
    }
}

bool NavWorld::SamplePosition(const Vec3& source, float maxDistance, int areaMask, NavMeshHit& hit) {
    // Reset before any test, so a failed query leaves no old result behind.
    hit = NavMeshHit{};
    if (!d_ || !Finite(source) || !std::isfinite(maxDistance) || maxDistance < 0) return false;
    Flush();
    const float center[3] = {source.x, source.y, source.z};
    // Detour searches a box, whose corners lie farther off than `maxDistance`. With 1, a point 0.9
    // away on both x and y is inside the box but about 1.27 distant, and the distance test below
    // refuses it.
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    const dtQueryFilter filter = FilterFor(areaMask);
    dtPolyRef ref = 0;
    float nearest[3];
    // Finding nothing still counts as success in Detour, so the reference has to be tested too.
    if (dtStatusFailed(d_->query->findNearestPoly(center, extents, &filter, &ref, nearest)) || !ref) return false;
    const Vec3 p(nearest[0], nearest[1], nearest[2]);
    const float distance = glm::distance(p, source);
    if (distance > maxDistance) return false;
    unsigned short flags = 0;
    d_->mesh->getPolyFlags(ref, &flags);
    hit.position = p;
    hit.distance = distance;
    // The flags hold the one bit of the polygon's area, so the result can be used as an area mask:
    // area 2 gives 4.
    hit.mask = flags;
    hit.hit = true;
    return true;
}

bool NavWorld::CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path) {
    path.ClearCorners();
    // Set before the first test, so each early return leaves an invalid path without corners.
    path.status = NavMeshPathStatus::PathInvalid;
    if (!d_ || !Finite(from) || !Finite(to)) return false;
    Flush();
    const dtQueryFilter filter = FilterFor(areaMask);
    // Points count as on the mesh within an agent radius across and its height up or down.
    // Coarse voxels (a huge floor) put the mesh up to a voxel or two off the geometry.
    const float r = std::max(d_->agentRadius, settings_.voxelSize * 2);
    // The defaults search 0.5 across and 2 up or down. With voxels grown to 1.33 both become about
    // 2.67.
    const float extents[3] = {r, std::max(d_->agentHeight, settings_.voxelSize * 2), r};
    const float start[3] = {from.x, from.y, from.z};
    const float end[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float startPos[3], endPos[3];
    // Both ends use the same filter as the search, so a point over an area outside the mask may
    // snap to an allowed polygon nearby or fail.
    if (dtStatusFailed(d_->query->findNearestPoly(start, extents, &filter, &startRef, startPos)) || !startRef)
        return false;
    if (dtStatusFailed(d_->query->findNearestPoly(end, extents, &filter, &endRef, endPos)) || !endRef) return false;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    const dtStatus found = d_->query->findPath(startRef, endRef, startPos, endPos, &filter, polys, &count, kMaxPathPolys);
    if (dtStatusFailed(found) || count == 0) return false;
    // The second test also catches a route cut off at kMaxPathPolys polygons, whose last polygon
    // is not the one asked for.
    const bool partial = dtStatusDetail(found, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
    float target[3];
    dtVcopy(target, endPos);
    // The end point lies outside the last polygon of a partial route, so the path ends at that
    // polygon's point nearest to it.
    if (partial) d_->query->closestPointOnPoly(polys[count - 1], endPos, target, nullptr);
    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    // Pulls the chain of polygons tight into corner points, from the start's place on the mesh to
    // `target`.
    if (dtStatusFailed(d_->query->findStraightPath(startPos, target, polys, count, corners, nullptr, nullptr,
                                                   &cornerCount, kMaxCorners)) ||
        cornerCount == 0)
        return false;
    path.corners.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

}  // namespace engine::nav_detail
