// The host's built-in ray caster.
#include "host/model/raycast.h"

#include <cmath>

namespace {

// Used by local_transform to turn the degrees of the Rotation channel into the radians that
// std::cos and std::sin take.
constexpr double kPi = 3.14159265358979323846;
// The least ray parameter that counts as a hit. It keeps a shadow ray from meeting the surface it
// starts on.
constexpr double kEpsilon = 1e-6;

struct V {
    double x, y, z;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(V a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(V a) { return std::sqrt(dot(a, a)); }
// A zero vector comes back unchanged, which avoids the division by zero.
V normalize(V a) {
    double l = length(a);
    return l > 0 ? a * (1 / l) : a;
}
V from(Vec3 v) { return {v.x, v.y, v.z}; }

// An affine transform: p' = m p + t.
struct Affine {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    V t{0, 0, 0};

    V apply(V p) const { return linear(p) + t; }
    // Leaves out the translation. Directions go through here and points through apply, since
    // moving an object must not bend a ray.
    V linear(V p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
    }
    // Multiplies by the transpose of m. Called on an inverse matrix it gives the inverse
    // transpose, which keeps normals perpendicular to a surface under uneven scale.
    V transposedLinear(V p) const {
        return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z, m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z,
                m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z};
    }
};

// The result applies b first and then a, so the order of the arguments matters: a parent goes on
// the left.
Affine compose(const Affine &a, const Affine &b) {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    r.t = a.apply(b.t);
    return r;
}

// False for a transform that flattens space (a zero scale).
bool invert(const Affine &a, Affine &r) {
    // m points into `a` while `r` is being written, so the two must be different objects.
    const double(*m)[3] = a.m;
    double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                 m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                 m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // The determinant is the volume scale. A uniform scale of 0.00001 gives 1e-15 and counts as
    // flat, while 0.01 gives 1e-6 and passes.
    if (std::fabs(det) < 1e-12) return false;
    double d = 1 / det;
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * d;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * d;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * d;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * d;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * d;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * d;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * d;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * d;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * d;
    // Solves p' = m p + t for p: the inverse translation is -(inverse m) t, so the matrix of `r`
    // must be complete before this line.
    r.t = r.linear(a.t) * -1;
    return true;
}

// T(position + pivot) R(heading about y, pitch about x, bank about z)
// S(scale) T(-pivot): rotation and scale act about the pivot, which stays put.
Affine local_transform(const SceneItem &item, double frame) {
    Vec3 p = scene_channel_at(item, CH_POSITION, frame);
    Vec3 r = scene_channel_at(item, CH_ROTATION, frame);
    Vec3 s = scene_channel_at(item, CH_SCALE, frame);
    // The rotation channel holds heading, pitch and bank in x, y and z, in that order, as degrees.
    double h = r.x * kPi / 180, pi = r.y * kPi / 180, b = r.z * kPi / 180;
    Affine ry, rx, rz, sc;
    // A positive heading turns +z towards +x. In the matrices below a positive pitch turns +z
    // towards -y, and a positive bank turns +x towards +y.
    ry.m[0][0] = std::cos(h), ry.m[0][2] = std::sin(h), ry.m[2][0] = -std::sin(h), ry.m[2][2] = std::cos(h);
    rx.m[1][1] = std::cos(pi), rx.m[1][2] = -std::sin(pi), rx.m[2][1] = std::sin(pi),
    rx.m[2][2] = std::cos(pi);
    rz.m[0][0] = std::cos(b), rz.m[0][1] = -std::sin(b), rz.m[1][0] = std::sin(b), rz.m[1][1] = std::cos(b);
    sc.m[0][0] = s.x, sc.m[1][1] = s.y, sc.m[2][2] = s.z;
    // Read from right to left: scale acts first, then bank, pitch and heading. Another order gives
    // another pose as soon as two of the angles are not zero.
    Affine out = compose(compose(compose(ry, rx), rz), sc);
    V pivot = from(item.pivot);
    // Makes the pivot land on position + pivot. With position 0, scale 2 and pivot (1, 0, 0) the
    // translation is 1 - 2 = -1, and the pivot maps to 2 - 1 = 1.
    out.t = from(p) + pivot - out.linear(pivot);
    return out;
}

// Starts with the item's own transform and puts each ancestor's on the left, up to the root. The
// hidden flag is not looked at, so a hidden parent still moves its children.
Affine world_transform(const Scene &scene, const SceneItem &item, double frame) {
    Affine world = local_transform(item, frame);
    // Parent chains are loop-free (scene_set_parent); the bound only guards
    // against a hand-made model.
    const SceneItem *p = scene_item(scene, item.parent);
    for (size_t depth = 0; p && depth < scene.items.size(); ++depth) {
        world = compose(local_transform(*p, frame), world);
        p = scene_item(scene, p->parent);
    }
    return world;
}

// An object ready for tracing. `toObject` is the inverse of its world transform, so rays are
// brought to the unit shape instead of the shape to the rays.
struct Object {
    Shape shape;
    Affine toObject;
    V colour;
    int special;
};

struct Light {
    V position;
    double intensity;
    V colour;
};

struct Hit {
    double t;
    V normal;  // object space
    // Points into the vector given to nearest, so it holds only while that vector is unchanged.
    const Object *object;
};

// Nearest t > tMin where the object-space ray o + t d meets the shape.
bool intersect_shape(Shape shape, V o, V d, double tMin, double &t, V &n) {
    switch (shape) {
    case SHAPE_SPHERE: {
        // Puts the ray into |p|^2 = 1. From (0, 0, -5) along +z: a = 1, b = -10, c = 24, the
        // discriminant is 4 and the roots are 4 and 6.
        double a = dot(d, d), b = 2 * dot(o, d), c = dot(o, o) - 1;
        double disc = b * b - 4 * a * c;
        if (disc < 0 || a == 0) return false;
        double root = std::sqrt(disc);
        double t0 = (-b - root) / (2 * a), t1 = (-b + root) / (2 * a);
        // The nearer root wins unless it lies behind tMin, as it does when the ray starts inside
        // the sphere; then the far side is hit.
        t = t0 > tMin ? t0 : t1;
        if (t <= tMin) return false;
        n = o + d * t;
        return true;
    }
    case SHAPE_BOX: {
        // The ray is inside the box where its intervals between the three pairs of faces overlap.
        // lo is the latest entry, hi the earliest exit, and the axes remember which face set them.
        double lo = -INFINITY, hi = INFINITY;
        int loAxis = 0, hiAxis = 0;
        const double os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
        for (int i = 0; i < 3; ++i) {
            // A ray parallel to a pair of faces never crosses them: it misses when it starts
            // outside them, and otherwise they set no limit.
            if (std::fabs(ds[i]) < 1e-15) {
                if (os[i] < -1 || os[i] > 1) return false;
                continue;
            }
            double a = (-1 - os[i]) / ds[i], b = (1 - os[i]) / ds[i];
            if (a > b) std::swap(a, b);
            if (a > lo) lo = a, loAxis = i;
            if (b < hi) hi = b, hiAxis = i;
        }
        if (lo > hi) return false;
        int axis;
        // Entry comes first; a ray that starts inside the box has lo behind it and takes the exit
        // face.
        if (lo > tMin)
            t = lo, axis = loAxis;
        else if (hi > tMin)
            t = hi, axis = hiAxis;
        else
            return false;
        V p = o + d * t;
        double c[3] = {0, 0, 0};
        c[axis] = (axis == 0 ? p.x : axis == 1 ? p.y : p.z) > 0 ? 1 : -1;
        n = {c[0], c[1], c[2]};
        return true;
    }
    case SHAPE_PLANE: {
        // The shape is the square from -1 to 1 in x and z at y = 0. A ray parallel to it never
        // hits.
        if (std::fabs(d.y) < 1e-15) return false;
        t = -o.y / d.y;
        if (t <= tMin) return false;
        V p = o + d * t;
        if (p.x < -1 || p.x > 1 || p.z < -1 || p.z > 1) return false;
        n = {0, 1, 0};
        return true;
    }
    case SHAPE_NONE:
        break;
    }
    return false;
}

bool nearest(const std::vector<Object> &objects, V o, V d, double tMin, double tMax, Hit &hit) {
    bool found = false;
    for (const Object &obj : objects) {
        double t;
        V n;
        // The direction is not normalized again after the transform. That keeps t the same in
        // object and world space, so hits on differently scaled objects can be compared.
        V oo = obj.toObject.apply(o), od = obj.toObject.linear(d);
        if (intersect_shape(obj.shape, oo, od, tMin, t, n) && t < tMax) {
            // Lowering the limit to each hit leaves the nearest one at the end. Of two equal
            // distances the earlier object stays.
            tMax = t;
            hit = Hit{t, n, &obj};
            found = true;
        }
    }
    return found;
}

}  // namespace

uint8_t raycast_byte(double v) {
    // Written as a negation so that NaN gives 0 too.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255));
}

// Gathers objects, lights and the camera at this frame, then traces each pixel and, from each hit,
// one shadow ray per light that faces the surface.
bool raycast_frame(const Scene &scene, double frame, RenderBuffers &out, const StopQuestion &stop) {
    out.resize(scene.width, scene.height);
    std::vector<Object> objects;
    std::vector<Light> lights;
    const SceneItem *camera = nullptr;
    for (const SceneItem &item : scene.items) {
        Affine world = world_transform(scene, item, frame);
        if (item.kind == ITEM_OBJECT && item.shape != SHAPE_NONE) {
            Object obj{item.shape, Affine(), from(item.colour), item.special};
            // invert fills in `toObject`; an object that is scaled flat has no inverse and is left
            // out of the picture.
            if (!item.hidden && invert(world, obj.toObject)) objects.push_back(obj);
        } else if (item.kind == ITEM_LIGHT) {
            if (!item.hidden) lights.push_back(Light{world.t, item.intensity, from(item.colour)});
        } else if (item.kind == ITEM_CAMERA && !camera) {
            camera = &item;
        }
    }
    // Without a camera the view is from (0, 0, -5) towards +z.
    Affine view;
    view.t = {0, 0, -5};
    double zoom = 2.0;
    if (camera) {
        view = world_transform(scene, *camera, frame);
        zoom = camera->zoom;
    }
    const double aspect = static_cast<double>(scene.height) / scene.width;
    for (int y = 0; y < scene.height; ++y) {
        // An empty std::function throws when called, so it is tested first.
        if (stop && stop()) return false;
        for (int x = 0; x < scene.width; ++x) {
            size_t i = static_cast<size_t>(y) * scene.width + x;
            // Rays go through pixel centres. At a width of 4, px runs over -0.75, -0.25, 0.25 and
            // 0.75. py is positive at the top, since row 0 is the top row.
            double px = 2 * (x + 0.5) / scene.width - 1;
            double py = (1 - 2 * (y + 0.5) / scene.height) * aspect;
            // The unit length makes hit.t the distance from the camera, which is what the depth
            // buffer stores.
            V dir = normalize(view.linear(V{px, py, zoom}));
            Hit hit;
            if (!nearest(objects, view.t, dir, kEpsilon, INFINITY, hit)) {
                out.red[i] = raycast_byte(scene.background.x);
                out.green[i] = raycast_byte(scene.background.y);
                out.blue[i] = raycast_byte(scene.background.z);
                // The other planes keep what resize filled them with.
                continue;
            }
            V p = view.t + dir * hit.t;
            // World normal through the inverse transpose, turned towards the viewer.
            V n = normalize(hit.object->toObject.transposedLinear(hit.normal));
            if (dot(n, dir) > 0) n = n * -1;
            double reach = 0, lit = 0;
            V litColour{0, 0, 0};
            for (const Light &light : lights) {
                V toLight = light.position - p;
                double distance = length(toLight);
                if (distance <= 0) continue;
                V l = toLight * (1 / distance);
                // The light does not weaken with distance; only its intensity and the angle count.
                double amount = light.intensity * dot(n, l);
                if (amount <= 0) continue;
                // Added before the shadow test, so that `reach` is the light without shadows and
                // `lit` what arrives. With amounts 0.6 and 0.2 and the second blocked, shading is
                // 0.8 (204) and shadow 0.2 / 0.8 = 0.25 (64).
                reach += amount;
                Hit blocker;
                // Starts slightly off the surface on the viewer's side. The limit `distance` lets
                // objects beyond the light cast no shadow.
                if (nearest(objects, p + n * 1e-6, l, kEpsilon, distance, blocker)) continue;
                lit += amount;
                litColour = litColour + light.colour * amount;
            }
            out.red[i] = raycast_byte(hit.object->colour.x * std::fmin(1, scene.ambient + litColour.x));
            out.green[i] = raycast_byte(hit.object->colour.y * std::fmin(1, scene.ambient + litColour.y));
            out.blue[i] = raycast_byte(hit.object->colour.z * std::fmin(1, scene.ambient + litColour.z));
            out.alpha[i] = 255;
            out.special[i] = static_cast<uint8_t>(hit.object->special < 0     ? 0
                                                  : hit.object->special > 255 ? 255
                                                                              : hit.object->special);
            out.shading[i] = raycast_byte(reach);
            out.shadow[i] = reach > 0 ? raycast_byte((reach - lit) / reach) : 0;
            out.geometry[i] = raycast_byte(std::fabs(dot(n, dir)));
            out.depth[i] = static_cast<float>(hit.t);
        }
    }
    return true;
}
