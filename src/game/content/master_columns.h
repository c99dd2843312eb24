/*
 * Describes tables as macros that produce nothing until a user passes in a macro of its own, so
 * one list can become fields, reading code or a schema. MABREL_MASTER_LIST hands each column list
 * on by name, without calling it, and the receiver then applies it to its own C. A column's place
 * is its reading order and its name becomes a C++ member, as in deco->itemtype in ItemUtil, so
 * moving or renaming one must go together with the table file and the code that uses it. A //
 * comment inside a list would swallow the rest of it, because continued lines are joined first.
 */
#pragma once
// The column lists of every master table: one list per table yields its row class, its
// reader and the schema the table files in assets/tables must declare.
//
// MABREL_COLUMNS_<TABLE>(C) calls C(kind, column) for each column in reading order; kind is
// ID (the row id), KEY (the key name), INT (32-bit integer), TEXT or REAL (32-bit float).
// MABREL_MASTER_LIST(M) calls M(Master, Row, COLUMNS, "table", login) for every master: the
// table class, its row class, the column list, the table and its place in the login load
// order (0 for masters that are never registered).
// clang-format off

#define MABREL_COLUMNS_QUEST_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, description) C(INT, quest_type) C(TEXT, start_subquest) \
    C(INT, pre_quest) C(INT, friend_id) C(INT, episode) C(INT, episode_order) C(INT, quest_order) \
    C(INT, balloon_id)

// The link to the next step, next_sub_quest, is TEXT, as is start_subquest in the quest list,
// while pre_quest there is INT. The arguments value and opt1 to opt4 are TEXT as well, so code
// that wants a number from them has to convert it.
#define MABREL_COLUMNS_QUEST_SUB_DATA(C) \
    C(ID, id) C(KEY, keyname) C(INT, idx) C(INT, type) C(TEXT, value) C(TEXT, opt1) C(TEXT, opt2) \
    C(TEXT, opt3) C(TEXT, opt4) C(INT, wait) C(TEXT, next_sub_quest)

// The nine types come first and the nine values after them, not in pairs: cost_type_3 belongs with
// cost_value_3, nine columns later. A tenth cost would need one column after cost_type_9 and
// another after cost_value_9. cost_types and cost_values are separate TEXT columns, not derived
// from the numbered ones.
#define MABREL_COLUMNS_QUEST_COST_EXP_DATA(C) \
    C(ID, id) C(INT, quest_exp) C(INT, cost_type_1) C(INT, cost_type_2) C(INT, cost_type_3) \
    C(INT, cost_type_4) C(INT, cost_type_5) C(INT, cost_type_6) C(INT, cost_type_7) \
    C(INT, cost_type_8) C(INT, cost_type_9) C(INT, cost_value_1) C(INT, cost_value_2) \
    C(INT, cost_value_3) C(INT, cost_value_4) C(INT, cost_value_5) C(INT, cost_value_6) \
    C(INT, cost_value_7) C(INT, cost_value_8) C(INT, cost_value_9) C(TEXT, cost_types) \
    C(TEXT, cost_values)

// Quests, variations and costs have four numbered slots each, and tuto_quest_id stands between the
// quest and the variation slots. The plural columns at the end are TEXT and are read in addition
// to the slots. `order` is a reserved word in SQL, so a query that names this column has to quote
// it.
#define MABREL_COLUMNS_EPISODE_QUEST_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, description) C(TEXT, quest_desc) C(INT, quest_character) \
    C(TEXT, quest_name) C(INT, is_open) C(INT, friend_id) C(INT, episode) C(INT, order) \
    C(TEXT, condition_type) C(TEXT, condition_value) C(TEXT, tuto_prequest_condition) \
    C(TEXT, tuto_prequest_id) C(INT, prequest_id) C(INT, quest_id_1) C(INT, quest_id_2) \
    C(INT, quest_id_3) C(INT, quest_id_4) C(TEXT, tuto_quest_id) C(INT, variation_id_1) \
    C(INT, variation_id_2) C(INT, variation_id_3) C(INT, variation_id_4) C(INT, cost_type_1) \
    C(INT, cost_type_2) C(INT, cost_type_3) C(INT, cost_type_4) C(INT, cost_value_1) \
    C(INT, cost_value_2) C(INT, cost_value_3) C(INT, cost_value_4) C(TEXT, cost_types) \
    C(TEXT, cost_values) C(TEXT, quest_ids) C(TEXT, variation_ids)

// `group` is a reserved word in SQL and needs quoting in a query. The two rewards are laid out by
// part, so the first one is spread over reward_type_1, reward_id_1 and reward_value_1, each two
// columns after the last.
#define MABREL_COLUMNS_DAILY_QUEST_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, title) C(TEXT, description) C(INT, type) C(TEXT, action) \
    C(INT, param1) C(INT, param2) C(INT, count) C(INT, group) C(INT, reward_type_1) \
    C(INT, reward_type_2) C(INT, reward_id_1) C(INT, reward_id_2) C(INT, reward_value_1) \
    C(INT, reward_value_2)

// Three rewards stored by part: all types, then all ids, then all values. The second reward is
// thus reward_type_2, reward_id_2 and reward_value_2, each three columns after the last.
#define MABREL_COLUMNS_CLEARHOUSE_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, description) C(TEXT, charactername) C(TEXT, titlepic) \
    C(TEXT, pic_1) C(TEXT, pic_2) C(TEXT, pic_3) C(TEXT, text_1) C(TEXT, text_2) C(TEXT, text_3) \
    C(INT, reward_type_1) C(INT, reward_type_2) C(INT, reward_type_3) C(INT, reward_id_1) \
    C(INT, reward_id_2) C(INT, reward_id_3) C(INT, reward_value_1) C(INT, reward_value_2) \
    C(INT, reward_value_3)

// The reward columns follow the same layout as in the clearhouse list, but there is one picture
// and one text instead of three. uv_y and uv_height are REAL because an INT column could not carry
// a fraction.
#define MABREL_COLUMNS_CLEAREPISODE_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, description) C(TEXT, charactername) C(INT, friendnum) \
    C(INT, episodenum) C(TEXT, pic_1) C(TEXT, text_1) C(REAL, uv_y) C(REAL, uv_height) \
    C(INT, reward_type_1) C(INT, reward_type_2) C(INT, reward_type_3) C(INT, reward_id_1) \
    C(INT, reward_id_2) C(INT, reward_id_3) C(INT, reward_value_1) C(INT, reward_value_2) \
    C(INT, reward_value_3)

// Two rewards for success and one for failure, not stored as two separate blocks:
// fail_reward_type_1 and fail_reward_id_1 come before the success values, and fail_reward_value_1
// comes last.
#define MABREL_COLUMNS_STAGE_REWARD_DATA(C) \
    C(ID, id) C(KEY, keyname) C(INT, success_reward_type_1) C(INT, success_reward_type_2) \
    C(INT, success_reward_id_1) C(INT, success_reward_id_2) C(INT, fail_reward_type_1) \
    C(INT, fail_reward_id_1) C(INT, success_reward_value_1) C(INT, success_reward_value_2) \
    C(INT, fail_reward_value_1)

// The slot number sits in the middle of the bonus names, as in continue_bonus_1_type, unlike the
// reward_type_1 form of other lists. Code that builds on one pattern does not fit the other.
#define MABREL_COLUMNS_STAGE_CONTINUE_COST_DATA(C) \
    C(ID, id) C(INT, continue_count) C(INT, continue_cost_type) C(INT, continue_cost_value) \
    C(INT, move_count) C(INT, continue_bonus_1_type) C(INT, continue_bonus_2_type) \
    C(INT, continue_bonus_1_id) C(INT, continue_bonus_2_id) C(INT, continue_bonus_1_value) \
    C(INT, continue_bonus_2_value)

#define MABREL_COLUMNS_BEGINNER_MOVE_COUNT_DATA(C) \
    C(ID, id) C(INT, stage_min) C(INT, stage_max) C(INT, fail_count) C(INT, move_count)

// item_item_id is TEXT here but INT in the two package lists, so the fields of that name cannot be
// handled by the same code without a conversion.
#define MABREL_COLUMNS_UPUP_EVENT_DATA(C) \
    C(ID, id) C(KEY, keyname) C(INT, set_id) C(INT, chapter_no) C(INT, stage_no) \
    C(INT, mapfile_number) C(INT, moves) C(INT, is_reward) C(INT, item_type) C(TEXT, item_item_id) \
    C(INT, item_value)

#define MABREL_COLUMNS_SUCCESS_VICTORY_DATA(C) \
    C(ID, id) C(KEY, keyname) C(INT, goal)

// There is no KEY column, so a row of this table carries no key name and its id is what identifies
// it. The same holds for the other lists that have ID but no KEY.
#define MABREL_COLUMNS_VISIT_COUNT_REWARD(C) \
    C(ID, id) C(TEXT, description) C(INT, type) C(INT, reward_goal) C(INT, reward_type) \
    C(INT, reward_id) C(INT, reward_count)

// A reward here has a type and a value but no id column, so code written for type, id and value
// triples does not fit this row.
#define MABREL_COLUMNS_HEART_TREE_REWARD_DATA(C) \
    C(ID, id) C(INT, heart_tree_reward_get_count) C(INT, heart_tree_reward_type) \
    C(INT, heart_tree_reward_value)

#define MABREL_COLUMNS_DAILY_POPUP_DATA(C) \
    C(ID, id) C(INT, day) C(INT, popup_type) C(INT, gift_type) C(INT, gift_type_id) \
    C(INT, gift_value)

// The nine reward columns have the same names and order as in the clearhouse list; the two lists
// are separate, so a fourth reward slot would have to be added to each.
#define MABREL_COLUMNS_USERLEVEL_DATA(C) \
    C(ID, id) C(KEY, keyname) C(INT, exp) C(INT, reward_type_1) C(INT, reward_type_2) \
    C(INT, reward_type_3) C(INT, reward_id_1) C(INT, reward_id_2) C(INT, reward_id_3) \
    C(INT, reward_value_1) C(INT, reward_value_2) C(INT, reward_value_3)

#define MABREL_COLUMNS_FRIENDINVITEREWARD_DATA(C) \
    C(ID, id) C(KEY, keyname) C(INT, invite_type) C(INT, friend_count) C(INT, reward_type) \
    C(INT, reward_id) C(INT, reward_count)

// There is no boolean kind, so a flag such as upgrade_yn is INT and its user compares it with a
// number. The skill columns are INT as well, while set_keyname refers to its set by text.
#define MABREL_COLUMNS_CHARACTER_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, set_keyname) C(TEXT, desc) C(INT, set_no) C(INT, char_type) \
    C(INT, rarity) C(INT, upgrade_yn) C(INT, lvup_material) C(INT, special_type) \
    C(INT, upgrade_id) C(INT, main_skill) C(INT, sub_skill) C(INT, bonus_skill_1) \
    C(INT, bonus_skill_2) C(TEXT, spinepath) C(TEXT, version)

// After the level come three groups of four columns, each in the order c, b, a, s, which is also
// the order of kGrowthBottles in the item code. A further grade would need a column in every
// group.
#define MABREL_COLUMNS_CHARACTER_LEVEL_DATA(C) \
    C(ID, id) C(INT, level) C(INT, exp_c) C(INT, exp_b) C(INT, exp_a) C(INT, exp_s) \
    C(INT, rwd_exp_c) C(INT, rwd_exp_b) C(INT, rwd_exp_a) C(INT, rwd_exp_s) C(INT, cost_coin_c) \
    C(INT, cost_coin_b) C(INT, cost_coin_a) C(INT, cost_coin_s)

#define MABREL_COLUMNS_CHARACTER_SKILL_DATA(C) \
    C(ID, id) C(INT, category) C(INT, type) C(TEXT, sprite_name) C(TEXT, desc_text) \
    C(TEXT, represent_text) C(INT, desc_value_type)

// Holds one value per row, picked by skillid, rarity and level, so more levels mean more rows and
// not more columns. friends_costume_data does the opposite and keeps its skill values side by side
// in one row.
#define MABREL_COLUMNS_CHARACTER_SKILL_VALUE(C) \
    C(ID, id) C(INT, skillid) C(INT, rarity) C(INT, level) C(REAL, value)

#define MABREL_COLUMNS_CHARACTERPOOL_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, category) C(TEXT, path)

// friend_clip_x and friend_clip_y are numbers in two REAL columns, whereas msgballoon_pos is a
// single TEXT, which its user has to take apart. `open` and available_firsttime are INT for want
// of a boolean kind.
#define MABREL_COLUMNS_FRIENDS_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, description) C(TEXT, char_name) C(TEXT, sprite_name) \
    C(TEXT, spinepath) C(TEXT, respath) C(REAL, friend_clip_x) C(REAL, friend_clip_y) \
    C(TEXT, msgballoon_pos) C(TEXT, msgballoon_vari) C(INT, char_size) C(INT, tex_depth) \
    C(INT, open) C(INT, available_firsttime) C(INT, complete_house_num) C(TEXT, movie_url) \
    C(TEXT, movie_thumbnail_a) C(TEXT, movie_thumbnail_b) C(TEXT, movie_thumbnail_c) \
    C(TEXT, sound_selected) C(TEXT, sound_ambient) C(TEXT, text_selected) \
    C(TEXT, text_selected_again)

// The first number in skill_value_2_7 is the skill and the second the place among its ten values.
// Each skill's block opens with its INT maximum, skill_2_max_lv here, followed by ten REAL
// columns, so one column lost or moved would put later values under the wrong names. skill_types
// and the three skill_values columns at the end are TEXT.
#define MABREL_COLUMNS_FRIENDS_COSTUME_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, set_keyname) C(TEXT, desc) C(INT, set_no) C(INT, char_type) \
    C(INT, rarity) C(INT, upgrade_id) C(INT, main_skill) C(INT, bonus_skill_1) \
    C(INT, bonus_skill_2) C(TEXT, spinepath) C(INT, skill_1_max_lv) C(REAL, skill_value_1_1) \
    C(REAL, skill_value_1_2) C(REAL, skill_value_1_3) C(REAL, skill_value_1_4) \
    C(REAL, skill_value_1_5) C(REAL, skill_value_1_6) C(REAL, skill_value_1_7) \
    C(REAL, skill_value_1_8) C(REAL, skill_value_1_9) C(REAL, skill_value_1_10) \
    C(INT, skill_2_max_lv) C(REAL, skill_value_2_1) C(REAL, skill_value_2_2) \
    C(REAL, skill_value_2_3) C(REAL, skill_value_2_4) C(REAL, skill_value_2_5) \
    C(REAL, skill_value_2_6) C(REAL, skill_value_2_7) C(REAL, skill_value_2_8) \
    C(REAL, skill_value_2_9) C(REAL, skill_value_2_10) C(INT, skill_3_max_lv) \
    C(REAL, skill_value_3_1) C(REAL, skill_value_3_2) C(REAL, skill_value_3_3) \
    C(REAL, skill_value_3_4) C(REAL, skill_value_3_5) C(REAL, skill_value_3_6) \
    C(REAL, skill_value_3_7) C(REAL, skill_value_3_8) C(REAL, skill_value_3_9) \
    C(REAL, skill_value_3_10) C(TEXT, skill_types) C(TEXT, skill_values_1) C(TEXT, skill_values_2) \
    C(TEXT, skill_values_3)

#define MABREL_COLUMNS_FRIENDS_SKILL_DATA(C) \
    C(ID, id) C(INT, category) C(TEXT, sprite_name) C(TEXT, desc_text) C(TEXT, represent_text) \
    C(INT, desc_value_type) C(INT, receive_price_type) C(INT, add_block_count)

// One of the three lists without an ID column, along with text_data and game_constants: the key
// name comes first and is the only identity of a row. Code that expects a row id in every table
// must allow for these.
#define MABREL_COLUMNS_FRIENDS_GACHA_DATA(C) \
    C(KEY, keyname) C(INT, price_type) C(INT, price_value) C(INT, retry_price) C(INT, exp_value) \
    C(TEXT, table_name) C(TEXT, set_table_name)

// The suffix 1 to 4 ties the groups together: card_count_2, consume_exp_2, price_type_2 and
// price_value_2 belong to one slot, each four columns after the last.
#define MABREL_COLUMNS_CARDLEVEL_DATA(C) \
    C(ID, id) C(KEY, keyname) C(INT, card_count_1) C(INT, card_count_2) C(INT, card_count_3) \
    C(INT, card_count_4) C(INT, consume_exp_1) C(INT, consume_exp_2) C(INT, consume_exp_3) \
    C(INT, consume_exp_4) C(INT, price_type_1) C(INT, price_type_2) C(INT, price_type_3) \
    C(INT, price_type_4) C(INT, price_value_1) C(INT, price_value_2) C(INT, price_value_3) \
    C(INT, price_value_4)

#define MABREL_COLUMNS_CARD_SET(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, description) C(TEXT, name)

// Has the same columns as gacha_vik_data. The lists stay apart because each one yields its own row
// class, so a change meant for both has to be made twice.
#define MABREL_COLUMNS_GACHA_GEM_DATA(C) \
    C(ID, id) C(INT, rarity) C(INT, gacha_prob)

// Each grade is followed directly by its count, in three pairs, and one gacha_prob applies to the
// whole row. gacha_vik_set_data repeats this layout.
#define MABREL_COLUMNS_GACHA_GEM_SET_DATA(C) \
    C(ID, id) C(INT, grade_1) C(INT, count_1) C(INT, grade_2) C(INT, count_2) C(INT, grade_3) \
    C(INT, count_3) C(INT, gacha_prob)

#define MABREL_COLUMNS_GACHA_VIK_DATA(C) \
    C(ID, id) C(INT, rarity) C(INT, gacha_prob)

#define MABREL_COLUMNS_GACHA_VIK_SET_DATA(C) \
    C(ID, id) C(INT, grade_1) C(INT, count_1) C(INT, grade_2) C(INT, count_2) C(INT, grade_3) \
    C(INT, count_3) C(INT, gacha_prob)

// Rewards are stored whole here, as type, id and value for slot 1, then for slot 2, then for slot
// 3. Most other reward lists group all types first, so a column order copied from them would read
// wrong values.
#define MABREL_COLUMNS_GACHA_VIK_EXP_DATA(C) \
    C(ID, id) C(INT, vik_gacha_prob) C(INT, vik_gacha_rwd_type_1) C(INT, vik_gacha_rwd_id_1) \
    C(INT, vik_gacha_rwd_value_1) C(INT, vik_gacha_rwd_type_2) C(INT, vik_gacha_rwd_id_2) \
    C(INT, vik_gacha_rwd_value_2) C(INT, vik_gacha_rwd_type_3) C(INT, vik_gacha_rwd_id_3) \
    C(INT, vik_gacha_rwd_value_3)

#define MABREL_COLUMNS_GACHA_VIK_EXP_PRICE_DATA(C) \
    C(ID, id) C(INT, vik_gacha_draw_count) C(INT, vik_gacha_price)

// Of the three vik_exp lists this is the only one with a login number, 38; the data and price
// lists have 0 and are not registered.
#define MABREL_COLUMNS_GACHA_VIK_EXP_SET_DATA(C) \
    C(ID, id) C(INT, vik_gacha_draw_value) C(INT, vik_gacha_reset_time)

#define MABREL_COLUMNS_ITEM_GACHA_TICKET_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, item_name) C(TEXT, sprite_name) C(INT, gacha_open_type)

#define MABREL_COLUMNS_ITEM_DATA(C) \
    C(ID, id) C(KEY, keyname) C(INT, item_type) C(TEXT, item_name) C(TEXT, item_desc) \
    C(TEXT, sprite_name) C(INT, cost_type)

#define MABREL_COLUMNS_REWARD_DATA(C) \
    C(ID, id) C(KEY, keyname) C(INT, item_type) C(INT, item_id)

// There is one asset slot, although its columns are numbered. The bonus is a separate column
// beside asset_value_1 and not part of it.
#define MABREL_COLUMNS_SHOP_DATA(C) \
    C(ID, id) C(KEY, keyname) C(INT, product_type) C(INT, cost_type) C(INT, cost_value) \
    C(INT, asset_type_1) C(INT, asset_id_1) C(INT, asset_value_1) C(INT, asset_bonus_value_1)

// Three pairs of type and value, make, imme and recv, without id columns. Hours and minutes are
// two INT columns, so a total has to be worked out from both: 1 and 30 make 90 minutes.
#define MABREL_COLUMNS_STONE_EXCHANGE_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, description) C(INT, make_type) C(INT, make_value) \
    C(INT, imme_type) C(INT, imme_value) C(INT, recv_type) C(INT, recv_value) C(INT, make_hour) \
    C(INT, make_min)

// install_price_value is TEXT, while the nine numbered prices are INT. Their suffixes run 1st,
// 2nd, 3rd and then 4st to 9st, and code and table both have to use these names exactly as they
// stand.
#define MABREL_COLUMNS_INSTALL_PRICE_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, description) C(INT, install_price_type) \
    C(TEXT, install_price_value) C(INT, install_price_1st) C(INT, install_price_2nd) \
    C(INT, install_price_3rd) C(INT, install_price_4st) C(INT, install_price_5st) \
    C(INT, install_price_6st) C(INT, install_price_7st) C(INT, install_price_8st) \
    C(INT, install_price_9st)

// Each product has one store id per platform, so code has to choose the column for the platform it
// runs on. market_product_id_data holds the same two ids but names its product by a package_id
// text instead of a KEY.
#define MABREL_COLUMNS_PRODUCT_MARKET_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, ios_item_id) C(TEXT, aos_item_id) C(TEXT, desc)

// bonus_rate is TEXT here and INT in item_package_data, although the columns from item_no to
// package_name otherwise agree. Code moved from one row class to the other has to convert it.
#define MABREL_COLUMNS_PRODUCT_PACKAGE_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, description) C(INT, item_no) C(TEXT, item_icon) \
    C(INT, item_type) C(INT, item_item_id) C(INT, display_real_value) \
    C(INT, display_original_value) C(INT, sales_type) C(TEXT, bonus_rate) \
    C(TEXT, display_discount_prop) C(TEXT, display_value_prop) C(TEXT, mail_title) \
    C(TEXT, package_name)

// The prices are TEXT, one column per currency, so they can be shown as they are but not compared
// or added without parsing. package_price_data has the same columns under a table that is not
// registered.
#define MABREL_COLUMNS_PRODUCT_PRICE_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, description) C(TEXT, display_real_price_dollar) \
    C(TEXT, display_real_price_yen) C(TEXT, display_original_price_dollar) \
    C(TEXT, display_original_price_yen)

#define MABREL_COLUMNS_MARKET_PRODUCT_ID_DATA(C) \
    C(ID, id) C(TEXT, package_id) C(TEXT, ios_item_id) C(TEXT, aos_item_id) C(TEXT, desc)

#define MABREL_COLUMNS_ITEM_PACKAGE_DATA(C) \
    C(ID, id) C(TEXT, package_id) C(INT, item_no) C(TEXT, item_icon) C(INT, item_type) \
    C(INT, item_item_id) C(INT, display_real_value) C(INT, display_original_value) \
    C(INT, sales_type) C(INT, bonus_rate) C(TEXT, display_discount_prop) \
    C(TEXT, display_value_prop) C(TEXT, mail_title) C(TEXT, package_name)

#define MABREL_COLUMNS_PACKAGE_PRICE_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, description) C(TEXT, display_real_price_dollar) \
    C(TEXT, display_real_price_yen) C(TEXT, display_original_price_dollar) \
    C(TEXT, display_original_price_yen)

// The three default product lists carry little beyond a row's id and key name; this one adds a
// store name.
#define MABREL_COLUMNS_PACKAGE_STORE_DEFAULT_PRODUCT(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, store_name)

#define MABREL_COLUMNS_COMBO_HOT_DEAL_STORE_DEFAULT_PRODUCT(C) \
    C(ID, id) C(KEY, keyname)

#define MABREL_COLUMNS_GEM_STORE_DEFAULT_PRODUCT(C) \
    C(ID, id) C(KEY, keyname)

// ItemUtil depends on four of these columns: itemtype and itemsid form the combined id it searches
// for, keyname with "_icon" added is the sprite, and bonusdeco_name is the text key of the name.
// The row id is separate from the combined id, which is why that search scans the rows.
#define MABREL_COLUMNS_BONUS_DECO_DATA(C) \
    C(ID, id) C(INT, itemtype) C(INT, itemsid) C(KEY, keyname) C(TEXT, prefab_idle) \
    C(TEXT, description) C(TEXT, bonusdeco_name) C(TEXT, install_price_type) \
    C(TEXT, install_price_value) C(INT, buildtype) C(INT, towntype) C(INT, angletype)

#define MABREL_COLUMNS_ROOM_DECO_DATA(C) \
    C(ID, id) C(KEY, keyname) C(INT, deco_id) C(INT, book_type) C(INT, deco_type) \
    C(INT, vari_type) C(INT, cost)

#define MABREL_COLUMNS_BADGE_DATA(C) \
    C(ID, id) C(INT, number_star) C(TEXT, version)

// ItemUtil asks this master for itemtype * 100000 + itemsid and uses the row's description as the
// sprite name, so the column is more than a note for editors.
#define MABREL_COLUMNS_BADGE_DECO_DATA(C) \
    C(ID, id) C(INT, itemtype) C(INT, itemsid) C(TEXT, description) C(TEXT, bonusdeco_name) \
    C(INT, buildtype) C(TEXT, guide_name)

#define MABREL_COLUMNS_TITLE_DATA(C) \
    C(ID, id) C(INT, d) C(INT, itemsid) C(TEXT, bonusdeco_name) C(TEXT, spritetag_name)

// The same columns as the badge decorations. ItemUtil takes the icon from description and also the
// name from bonusdeco_name, which it does not read for badges.
#define MABREL_COLUMNS_PROFILE_PHOTO_DATA(C) \
    C(ID, id) C(INT, itemtype) C(INT, itemsid) C(TEXT, description) C(TEXT, bonusdeco_name) \
    C(INT, buildtype) C(TEXT, guide_name)

#define MABREL_COLUMNS_SECRET_INVENTORY_DATA(C) \
    C(ID, id) C(INT, page_type) C(INT, tool_type) C(INT, tool_id) C(TEXT, tool_str_id) \
    C(TEXT, description) C(TEXT, tool_name) C(TEXT, tool_desc) C(INT, ribbon_type) C(TEXT, url) \
    C(TEXT, url_en) C(TEXT, url_zh)

// use_title and use_body are INT flags that stand beside title_type and body_type, so a type
// column can hold a value even in a row whose flag is 0.
#define MABREL_COLUMNS_POST_DATA(C) \
    C(ID, id) C(INT, type) C(INT, mail_type) C(INT, attachment_item_type) C(TEXT, sender_id_type) \
    C(INT, portrait_type) C(INT, use_title) C(INT, title_type) C(INT, use_body) C(INT, body_type) \
    C(INT, btn_type)

// Rows are identified by key name alone. Each language is a column of its own, so adding one
// changes this list and the table file, not just the rows. `check` is a reserved word in SQL and
// needs quoting in a query.
#define MABREL_COLUMNS_TEXT_DATA(C) \
    C(KEY, keyname) C(INT, check) C(TEXT, kr) C(TEXT, en) C(TEXT, jp) C(TEXT, tw)

// Every constant is TEXT whatever it stands for, so the code that uses one converts it, and a
// badly written number shows up there and not when the table is read.
#define MABREL_COLUMNS_GAME_CONSTANTS(C) \
    C(KEY, keyname) C(TEXT, value)

#define MABREL_COLUMNS_GAMEPOOL_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, path) C(INT, default_count)

#define MABREL_COLUMNS_AUDIOBGM_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, path)

// The columns for the two pictures alternate by part: both images, both localization numbers, then
// the x and y offsets of tip 1 and of tip 2. tip_text and the arrow columns exist once for the
// whole row.
#define MABREL_COLUMNS_LOADING_TIP(C) \
    C(ID, id) C(TEXT, tip1_img) C(TEXT, tip2_img) C(INT, tip1_localization) \
    C(INT, tip2_localization) C(INT, tip1_offset_x) C(INT, tip1_offset_y) C(INT, tip2_offset_x) \
    C(INT, tip2_offset_y) C(TEXT, tip_text) C(INT, show_arrow) C(INT, arrow_x) C(INT, arrow_y)

#define MABREL_COLUMNS_LEVELUP_TIP(C) \
    C(ID, id) C(TEXT, tip_text)

// The names starting with google_acheivement are the schema's spelling and have to match the table
// letter for letter, although the table itself is called google_games_achievement.
#define MABREL_COLUMNS_GOOGLE_GAMES_ACHIEVEMENT(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, google_acheivement_id) C(INT, google_acheivement_score) \
    C(TEXT, google_acheivement_title) C(TEXT, google_acheivement_desc)

// Extends the category and path of characterpool_data with a town type and two flags;
// isassetbundle and ismipmap are INT, so they are tested against a number.
#define MABREL_COLUMNS_WORLDPOOL_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, category) C(TEXT, path) C(INT, towntype) \
    C(INT, isassetbundle) C(INT, ismipmap)

#define MABREL_COLUMNS_WORLDHIERARCHY_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, category) C(TEXT, subcategory) C(TEXT, anchortype) \
    C(INT, donotrelease)

// `variations` is a TEXT column of its own beside variation_a to variation_d; neither is derived
// from the other when a row is read.
#define MABREL_COLUMNS_WORLDTOWN_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, variations) C(TEXT, description) C(TEXT, prefab_init) \
    C(TEXT, prefab_gizmo) C(TEXT, buildsound) C(TEXT, variation_a) C(TEXT, variation_b) \
    C(TEXT, variation_c) C(TEXT, variation_d) C(INT, preset) C(INT, datatype) C(INT, objecttype) \
    C(INT, towntype) C(INT, world_id)

// install_price_type is TEXT here and in bonus_deco_data but INT in install_price_data, so the two
// cannot be compared without a conversion.
#define MABREL_COLUMNS_WORLDTOWNVARIATION_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, prefab_idle) C(TEXT, prefab_mipmap) C(TEXT, description) \
    C(TEXT, spritename) C(INT, vari_type) C(TEXT, secret_description) C(TEXT, install_price_type) \
    C(TEXT, install_price_value) C(TEXT, install_price_keyname) C(INT, special_reward_type) \
    C(INT, special_reward_count) C(INT, arg3) C(INT, world_id)

// The player, common and static lists have the same columns in the same order but yield three
// unrelated row classes, so a shared column has to be added to all three. `index` is a reserved
// word in SQL and needs quoting in a query.
#define MABREL_COLUMNS_WORLDPLAYER_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, prefab) C(TEXT, prefab_gizmo) C(TEXT, spritename) \
    C(INT, datatype) C(INT, objecttype) C(INT, towntype) C(INT, index) C(TEXT, comment)

#define MABREL_COLUMNS_WORLDCOMMON_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, prefab) C(TEXT, prefab_gizmo) C(TEXT, spritename) \
    C(INT, datatype) C(INT, objecttype) C(INT, towntype) C(INT, index) C(TEXT, comment)

#define MABREL_COLUMNS_WORLDSTATIC_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, prefab) C(TEXT, prefab_gizmo) C(TEXT, spritename) \
    C(INT, datatype) C(INT, objecttype) C(INT, towntype) C(INT, index) C(TEXT, comment)

#define MABREL_COLUMNS_WORLDTOOLTIP_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, description) C(TEXT, state)

// Matches worlddialog_data from dialog_a onwards, but its rows belong to a numeric group_id, where
// the dialog rows have a key name.
#define MABREL_COLUMNS_WORLDBALLOON_DATA(C) \
    C(ID, id) C(INT, group_id) C(TEXT, dialog_a) C(TEXT, dialog_b) C(TEXT, dialog_c) C(INT, count) \
    C(INT, towntype) C(TEXT, comment)

#define MABREL_COLUMNS_WORLD_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, text) C(TEXT, description)

#define MABREL_COLUMNS_WORLDDIALOG_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, dialog_a) C(TEXT, dialog_b) C(TEXT, dialog_c) C(INT, count) \
    C(INT, towntype) C(TEXT, comment)

#define MABREL_COLUMNS_WORLDTOOL_DATA(C) \
    C(ID, id) C(KEY, keyname) C(TEXT, category) C(TEXT, subcategory) C(TEXT, prefab) \
    C(TEXT, spritename)

// The numbers run from 1 to 59 without gap or repeat, in the order of the lines, followed by the
// tables with 0. A new table needs its own column list above and a line here, with 60 if it is to
// load at login or 0 if not. Class names are the table name without underscores: quest_sub_data
// gives QuestsubdataMaster and QuestsubdataSQLData. Each line but the last must end in a
// backslash, or the list stops there and the remaining lines are read as ordinary code.
#define MABREL_MASTER_LIST(M) \
    M(QuestdataMaster, QuestdataSQLData, MABREL_COLUMNS_QUEST_DATA, "quest_data", 1) \
    M(QuestsubdataMaster, QuestsubdataSQLData, MABREL_COLUMNS_QUEST_SUB_DATA, "quest_sub_data", 2) \
    M(GamepooldataMaster, GamepooldataSQLData, MABREL_COLUMNS_GAMEPOOL_DATA, "gamepool_data", 3) \
    M(WorldpooldataMaster, WorldpooldataSQLData, MABREL_COLUMNS_WORLDPOOL_DATA, "worldpool_data", 4) \
    M(CharacterpooldataMaster, CharacterpooldataSQLData, MABREL_COLUMNS_CHARACTERPOOL_DATA, "characterpool_data", 5) \
    M(WorldhierarchydataMaster, WorldhierarchydataSQLData, MABREL_COLUMNS_WORLDHIERARCHY_DATA, "worldhierarchy_data", 6) \
    M(WorldtowndataMaster, WorldtowndataSQLData, MABREL_COLUMNS_WORLDTOWN_DATA, "worldtown_data", 7) \
    M(WorldtownvariationdataMaster, WorldtownvariationdataSQLData, MABREL_COLUMNS_WORLDTOWNVARIATION_DATA, "worldtownvariation_data", 8) \
    M(WorldplayerdataMaster, WorldplayerdataSQLData, MABREL_COLUMNS_WORLDPLAYER_DATA, "worldplayer_data", 9) \
    M(WorldcommondataMaster, WorldcommondataSQLData, MABREL_COLUMNS_WORLDCOMMON_DATA, "worldcommon_data", 10) \
    M(WorldstaticdataMaster, WorldstaticdataSQLData, MABREL_COLUMNS_WORLDSTATIC_DATA, "worldstatic_data", 11) \
    M(TextdataMaster, TextdataSQLData, MABREL_COLUMNS_TEXT_DATA, "text_data", 12) \
    M(WorldtooltipdataMaster, WorldtooltipdataSQLData, MABREL_COLUMNS_WORLDTOOLTIP_DATA, "worldtooltip_data", 13) \
    M(FriendsdataMaster, FriendsdataSQLData, MABREL_COLUMNS_FRIENDS_DATA, "friends_data", 14) \
    M(ItemdataMaster, ItemdataSQLData, MABREL_COLUMNS_ITEM_DATA, "item_data", 15) \
    M(RewarddataMaster, RewarddataSQLData, MABREL_COLUMNS_REWARD_DATA, "reward_data", 16) \
    M(FriendinviterewarddataMaster, FriendinviterewarddataSQLData, MABREL_COLUMNS_FRIENDINVITEREWARD_DATA, "friendinvitereward_data", 17) \
    M(AudiobgmdataMaster, AudiobgmdataSQLData, MABREL_COLUMNS_AUDIOBGM_DATA, "audiobgm_data", 18) \
    M(ClearhousedataMaster, ClearhousedataSQLData, MABREL_COLUMNS_CLEARHOUSE_DATA, "clearhouse_data", 19) \
    M(ClearepisodedataMaster, ClearepisodedataSQLData, MABREL_COLUMNS_CLEAREPISODE_DATA, "clearepisode_data", 20) \
    M(EpisodequestdataMaster, EpisodequestdataSQLData, MABREL_COLUMNS_EPISODE_QUEST_DATA, "episode_quest_data", 21) \
    M(StagerewarddataMaster, StagerewarddataSQLData, MABREL_COLUMNS_STAGE_REWARD_DATA, "stage_reward_data", 22) \
    M(StoneexchangedataMaster, StoneexchangedataSQLData, MABREL_COLUMNS_STONE_EXCHANGE_DATA, "stone_exchange_data", 23) \
    M(GameconstantsMaster, GameconstantsSQLData, MABREL_COLUMNS_GAME_CONSTANTS, "game_constants", 24) \
    M(DailyquestdataMaster, DailyquestdataSQLData, MABREL_COLUMNS_DAILY_QUEST_DATA, "daily_quest_data", 25) \
    M(CardleveldataMaster, CardleveldataSQLData, MABREL_COLUMNS_CARDLEVEL_DATA, "cardlevel_data", 26) \
    M(FriendsgachadataMaster, FriendsgachadataSQLData, MABREL_COLUMNS_FRIENDS_GACHA_DATA, "friends_gacha_data", 27) \
    M(GachagemdataMaster, GachagemdataSQLData, MABREL_COLUMNS_GACHA_GEM_DATA, "gacha_gem_data", 28) \
    M(GachagemsetdataMaster, GachagemsetdataSQLData, MABREL_COLUMNS_GACHA_GEM_SET_DATA, "gacha_gem_set_data", 29) \
    M(GachavikdataMaster, GachavikdataSQLData, MABREL_COLUMNS_GACHA_VIK_DATA, "gacha_vik_data", 30) \
    M(GachaviksetdataMaster, GachaviksetdataSQLData, MABREL_COLUMNS_GACHA_VIK_SET_DATA, "gacha_vik_set_data", 31) \
    M(QuestcostexpdataMaster, QuestcostexpdataSQLData, MABREL_COLUMNS_QUEST_COST_EXP_DATA, "quest_cost_exp_data", 32) \
    M(WorldballoondataMaster, WorldballoondataSQLData, MABREL_COLUMNS_WORLDBALLOON_DATA, "worldballoon_data", 33) \
    M(ShopdataMaster, ShopdataSQLData, MABREL_COLUMNS_SHOP_DATA, "shop_data", 34) \
    M(LoadingtipMaster, LoadingtipSQLData, MABREL_COLUMNS_LOADING_TIP, "loading_tip", 35) \
    M(LeveluptipMaster, LeveluptipSQLData, MABREL_COLUMNS_LEVELUP_TIP, "levelup_tip", 36) \
    M(StagecontinuecostdataMaster, StagecontinuecostdataSQLData, MABREL_COLUMNS_STAGE_CONTINUE_COST_DATA, "stage_continue_cost_data", 37) \
    M(GachavikexpsetdataMaster, GachavikexpsetdataSQLData, MABREL_COLUMNS_GACHA_VIK_EXP_SET_DATA, "gacha_vik_exp_set_data", 38) \
    M(FriendsskilldataMaster, FriendsskilldataSQLData, MABREL_COLUMNS_FRIENDS_SKILL_DATA, "friends_skill_data", 39) \
    M(InstallpricedataMaster, InstallpricedataSQLData, MABREL_COLUMNS_INSTALL_PRICE_DATA, "install_price_data", 40) \
    M(ItemgachaticketdataMaster, ItemgachaticketdataSQLData, MABREL_COLUMNS_ITEM_GACHA_TICKET_DATA, "item_gacha_ticket_data", 41) \
    M(PostdataMaster, PostdataSQLData, MABREL_COLUMNS_POST_DATA, "post_data", 42) \
    M(VisitcountrewardMaster, VisitcountrewardSQLData, MABREL_COLUMNS_VISIT_COUNT_REWARD, "visit_count_reward", 43) \
    M(GooglegamesachievementMaster, GooglegamesachievementSQLData, MABREL_COLUMNS_GOOGLE_GAMES_ACHIEVEMENT, "google_games_achievement", 44) \
    M(SecretinventorydataMaster, SecretinventorydataSQLData, MABREL_COLUMNS_SECRET_INVENTORY_DATA, "secret_inventory_data", 45) \
    M(CharacterleveldataMaster, CharacterleveldataSQLData, MABREL_COLUMNS_CHARACTER_LEVEL_DATA, "character_level_data", 46) \
    M(CharacterdataMaster, CharacterdataSQLData, MABREL_COLUMNS_CHARACTER_DATA, "character_data", 47) \
    M(CharacterskilldataMaster, CharacterskilldataSQLData, MABREL_COLUMNS_CHARACTER_SKILL_DATA, "character_skill_data", 48) \
    M(BadgedataMaster, BadgedataSQLData, MABREL_COLUMNS_BADGE_DATA, "badge_data", 49) \
    M(ProductmarketdataMaster, ProductmarketdataSQLData, MABREL_COLUMNS_PRODUCT_MARKET_DATA, "product_market_data", 50) \
    M(ProductpackagedataMaster, ProductpackagedataSQLData, MABREL_COLUMNS_PRODUCT_PACKAGE_DATA, "product_package_data", 51) \
    M(ProductpricedataMaster, ProductpricedataSQLData, MABREL_COLUMNS_PRODUCT_PRICE_DATA, "product_price_data", 52) \
    M(BonusdecodataMaster, BonusdecodataSQLData, MABREL_COLUMNS_BONUS_DECO_DATA, "bonus_deco_data", 53) \
    M(CharacterskillvalueMaster, CharacterskillvalueSQLData, MABREL_COLUMNS_CHARACTER_SKILL_VALUE, "character_skill_value", 54) \
    M(BadgedecodataMaster, BadgedecodataSQLData, MABREL_COLUMNS_BADGE_DECO_DATA, "badge_deco_data", 55) \
    M(TitledataMaster, TitledataSQLData, MABREL_COLUMNS_TITLE_DATA, "title_data", 56) \
    M(ProfilephotodataMaster, ProfilephotodataSQLData, MABREL_COLUMNS_PROFILE_PHOTO_DATA, "profile_photo_data", 57) \
    M(RoomdecodataMaster, RoomdecodataSQLData, MABREL_COLUMNS_ROOM_DECO_DATA, "room_deco_data", 58) \
    M(SuccessvictorydataMaster, SuccessvictorydataSQLData, MABREL_COLUMNS_SUCCESS_VICTORY_DATA, "success_victory_data", 59) \
    M(BeginnermovecountdataMaster, BeginnermovecountdataSQLData, MABREL_COLUMNS_BEGINNER_MOVE_COUNT_DATA, "beginner_move_count_data", 0) \
    M(CardsetMaster, CardsetSQLData, MABREL_COLUMNS_CARD_SET, "card_set", 0) \
    M(CombohotdealstoredefaultproductMaster, CombohotdealstoredefaultproductSQLData, MABREL_COLUMNS_COMBO_HOT_DEAL_STORE_DEFAULT_PRODUCT, "combo_hot_deal_store_default_product", 0) \
    M(DailypopupdataMaster, DailypopupdataSQLData, MABREL_COLUMNS_DAILY_POPUP_DATA, "daily_popup_data", 0) \
    M(FriendscostumedataMaster, FriendscostumedataSQLData, MABREL_COLUMNS_FRIENDS_COSTUME_DATA, "friends_costume_data", 0) \
    M(GachavikexpdataMaster, GachavikexpdataSQLData, MABREL_COLUMNS_GACHA_VIK_EXP_DATA, "gacha_vik_exp_data", 0) \
    M(GachavikexppricedataMaster, GachavikexppricedataSQLData, MABREL_COLUMNS_GACHA_VIK_EXP_PRICE_DATA, "gacha_vik_exp_price_data", 0) \
    M(GemstoredefaultproductMaster, GemstoredefaultproductSQLData, MABREL_COLUMNS_GEM_STORE_DEFAULT_PRODUCT, "gem_store_default_product", 0) \
    M(HearttreerewarddataMaster, HearttreerewarddataSQLData, MABREL_COLUMNS_HEART_TREE_REWARD_DATA, "heart_tree_reward_data", 0) \
    M(ItempackagedataMaster, ItempackagedataSQLData, MABREL_COLUMNS_ITEM_PACKAGE_DATA, "item_package_data", 0) \
    M(MarketproductiddataMaster, MarketproductiddataSQLData, MABREL_COLUMNS_MARKET_PRODUCT_ID_DATA, "market_product_id_data", 0) \
    M(PackagepricedataMaster, PackagepricedataSQLData, MABREL_COLUMNS_PACKAGE_PRICE_DATA, "package_price_data", 0) \
    M(PackagestoredefaultproductMaster, PackagestoredefaultproductSQLData, MABREL_COLUMNS_PACKAGE_STORE_DEFAULT_PRODUCT, "package_store_default_product", 0) \
    M(UpupeventdataMaster, UpupeventdataSQLData, MABREL_COLUMNS_UPUP_EVENT_DATA, "upup_event_data", 0) \
    M(UserleveldataMaster, UserleveldataSQLData, MABREL_COLUMNS_USERLEVEL_DATA, "userlevel_data", 0) \
    M(WorlddataMaster, WorlddataSQLData, MABREL_COLUMNS_WORLD_DATA, "world_data", 0) \
    M(WorlddialogdataMaster, WorlddialogdataSQLData, MABREL_COLUMNS_WORLDDIALOG_DATA, "worlddialog_data", 0) \
    M(WorldtooldataMaster, WorldtooldataSQLData, MABREL_COLUMNS_WORLDTOOL_DATA, "worldtool_data", 0)
// clang-format on
