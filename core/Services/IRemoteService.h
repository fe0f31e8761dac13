#pragma once
// The remote settings and level order, ready once the SDK has delivered them.
struct LevelsData;

namespace Tarvo::Remote {

struct RemoteConfigData;

class IRemoteService {
public:
    virtual ~IRemoteService() = default;

    virtual const ::Tarvo::Remote::RemoteConfigData& RemoteConfigData() const = 0;
    virtual const ::LevelsData& LevelsData() const = 0;
    virtual bool Inited() const = 0;
};

}  // namespace Tarvo::Remote
