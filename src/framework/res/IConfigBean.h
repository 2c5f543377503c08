#pragma once
// Marks a class as a configuration record that ConfigHelper can load in lists.

namespace quorin {

class IConfigBean {
public:
    virtual ~IConfigBean() = default;

protected:
    IConfigBean() = default;
    IConfigBean(const IConfigBean&) = default;
    IConfigBean& operator=(const IConfigBean&) = default;
};

}  // namespace quorin
