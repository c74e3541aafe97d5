-- One guide, two systems: a block or a phrase marked {.windows} or {.linux}
-- stays only in the page of its system, and a picture immagini/NAME.png is
-- that system's drawing of the window, immagini/<system>/NAME.png.
local system = nil

local function ReadSystem(meta)
  system = pandoc.utils.stringify(meta.sistema or "")
  if system ~= "windows" and system ~= "linux" then
    error("sistema.lua: metadata 'sistema' must be windows or linux, not '" .. system .. "'")
  end
end

local function Other(element)
  local classes = element.classes or element.attr.classes
  for _, class in ipairs(classes) do
    if (class == "windows" or class == "linux") and class ~= system then return true end
  end
  return false
end

local function Mine(element)
  local classes = element.classes or element.attr.classes
  for _, class in ipairs(classes) do
    if class == system then return true end
  end
  return false
end

-- The other system's go; this system's lose their wrapper, so that no mark is left in the page.
local function Keep(element)
  if Other(element) then return {} end
  if Mine(element) then return element.content end
  return nil
end

local function Picture(image)
  local name = image.src:match("^immagini/([^/]+%.png)$")
  if name then image.src = "immagini/" .. system .. "/" .. name end
  return image
end

return {{Meta = ReadSystem}, {Div = Keep, Span = Keep, Image = Picture}}
