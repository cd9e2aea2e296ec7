# Content texts of chapter 1 (Meadow Lane): item names, chain names, tasks, areas, story lines,
# speakers, booster descriptions and shop titles.
# Each entry: key, English, Simplified Chinese, Traditional Chinese, French, German, Japanese, Korean.
# Item names are keyed by item id; the generator turns keys into text ids.

ITEM_NAMES = {
    501: ("Level Box", "关卡宝箱", "關卡寶箱", "Boîte de niveau", "Levelkiste", "レベルボックス", "레벨 상자"),
    502: ("Seed Pouch", "种子袋", "種子袋", "Sachet de graines", "Samenbeutel", "種の袋", "씨앗 주머니"),
    503: ("Bread Basket", "面包篮", "麵包籃", "Corbeille à pain", "Brotkorb", "パンかご", "빵 바구니"),
    504: ("Gift Box", "礼物盒", "禮物盒", "Boîte cadeau", "Geschenkbox", "ギフトボックス", "선물 상자"),
    505: ("Bird Nest", "鸟窝", "鳥窩", "Nid d'oiseau", "Vogelnest", "鳥の巣", "새 둥지"),
    506: ("Lost Purse", "遗失的钱包", "遺失的錢包", "Porte-monnaie perdu", "Verlorene Börse", "落とし物のさいふ", "잃어버린 지갑"),
    510: ("Toolbox", "工具箱", "工具箱", "Boîte à outils", "Werkzeugkiste", "道具箱", "공구 상자"),
    511: ("Old Bucket", "旧水桶", "舊水桶", "Vieux seau", "Alter Eimer", "古いバケツ", "낡은 양동이"),
    512: ("Old Cart", "旧推车", "舊推車", "Vieux chariot", "Alter Karren", "古い荷車", "낡은 수레"),
    1010: ("Seedling", "幼苗", "幼苗", "Pousse", "Setzling", "芽", "새싹"),
    1011: ("Herb", "香草", "香草", "Herbe", "Kraut", "ハーブ", "허브"),
    1012: ("Tulip", "郁金香", "鬱金香", "Tulipe", "Tulpe", "チューリップ", "튤립"),
    1013: ("Sunflower", "向日葵", "向日葵", "Tournesol", "Sonnenblume", "ひまわり", "해바라기"),
    1014: ("Bouquet", "花束", "花束", "Bouquet", "Blumenstrauß", "花束", "꽃다발"),
    1015: ("Potted Plant", "盆栽", "盆栽", "Plante en pot", "Topfpflanze", "鉢植え", "화분"),
    1016: ("Oak Tree", "橡树", "橡樹", "Chêne", "Eiche", "オークの木", "참나무"),
    1020: ("Wheat", "小麦", "小麥", "Blé", "Weizen", "小麦", "밀"),
    1021: ("Bread", "面包", "麵包", "Pain", "Brot", "パン", "빵"),
    1022: ("Croissant", "牛角包", "可頌", "Croissant", "Croissant", "クロワッサン", "크루아상"),
    1023: ("Pie", "馅饼", "派", "Tarte", "Kuchen", "パイ", "파이"),
    1024: ("Shortcake", "蛋糕", "蛋糕", "Gâteau", "Torte", "ショートケーキ", "케이크"),
    1025: ("Party Cake", "生日蛋糕", "生日蛋糕", "Gâteau de fête", "Festtorte", "パーティーケーキ", "파티 케이크"),
    1030: ("Rock", "石头", "石頭", "Caillou", "Stein", "石", "돌"),
    1031: ("Bricks", "砖块", "磚塊", "Briques", "Ziegel", "レンガ", "벽돌"),
    1032: ("Hut", "小屋", "小屋", "Cabane", "Hütte", "小屋", "오두막"),
    1033: ("Cottage", "房子", "房子", "Maison", "Häuschen", "家", "집"),
    1034: ("Garden House", "花园洋房", "花園洋房", "Maison fleurie", "Gartenhaus", "庭付きの家", "정원 주택"),
    1035: ("Village", "村庄", "村莊", "Village", "Dorf", "村", "마을"),
    1040: ("Cherries", "樱桃", "櫻桃", "Cerises", "Kirschen", "さくらんぼ", "체리"),
    1041: ("Strawberry", "草莓", "草莓", "Fraise", "Erdbeere", "いちご", "딸기"),
    1042: ("Apple", "苹果", "蘋果", "Pomme", "Apfel", "りんご", "사과"),
    1043: ("Peach", "桃子", "桃子", "Pêche", "Pfirsich", "もも", "복숭아"),
    1044: ("Pineapple", "菠萝", "鳳梨", "Ananas", "Ananas", "パイナップル", "파인애플"),
    1045: ("Watermelon", "西瓜", "西瓜", "Pastèque", "Wassermelone", "スイカ", "수박"),
    1050: ("Egg", "鸡蛋", "雞蛋", "Œuf", "Ei", "たまご", "달걀"),
    1051: ("Hatchling", "破壳小鸡", "破殼小雞", "Poussin qui éclot", "Schlüpfling", "ひよこの誕生", "갓 깬 병아리"),
    1052: ("Chick", "小鸡", "小雞", "Poussin", "Küken", "ひよこ", "병아리"),
    1053: ("Hen", "母鸡", "母雞", "Poule", "Henne", "にわとり", "암탉"),
    1054: ("Peacock", "孔雀", "孔雀", "Paon", "Pfau", "クジャク", "공작"),
    1060: ("Coin", "金币", "金幣", "Pièce", "Münze", "コイン", "동전"),
    1061: ("Money Bag", "钱袋", "錢袋", "Bourse", "Geldsack", "お金の袋", "돈주머니"),
    1062: ("Gem", "宝石", "寶石", "Gemme", "Edelstein", "宝石", "보석"),
    1063: ("Crown", "王冠", "王冠", "Couronne", "Krone", "王冠", "왕관"),
    1064: ("Golden Cup", "金杯", "金盃", "Coupe d'or", "Goldpokal", "金のカップ", "황금 컵"),
    1070: ("Screwdriver", "螺丝刀", "螺絲起子", "Tournevis", "Schraubendreher", "ドライバー", "드라이버"),
    1071: ("Hammer", "锤子", "鎚子", "Marteau", "Hammer", "ハンマー", "망치"),
    1080: ("Hourglass", "沙漏", "沙漏", "Sablier", "Sanduhr", "砂時計", "모래시계"),
    1081: ("Alarm Clock", "闹钟", "鬧鐘", "Réveil", "Wecker", "目覚まし時計", "자명종"),
    2001: ("Broom", "扫帚", "掃帚", "Balai", "Besen", "ほうき", "빗자루"),
    2002: ("Hero Ribbon", "英雄缎带", "英雄緞帶", "Ruban du héros", "Heldenschleife", "ヒーローリボン", "영웅 리본"),
    3101: ("Well Rope", "井绳", "井繩", "Corde du puits", "Brunnenseil", "井戸のロープ", "우물 밧줄"),
    3102: ("Bridge Planks", "桥板", "橋板", "Planches du pont", "Brückenbretter", "橋の板", "다리 널빤지"),
    3103: ("Mill Gears", "风车齿轮", "風車齒輪", "Engrenages du moulin", "Mühlenzahnräder", "風車の歯車", "풍차 톱니"),
    3104: ("Fountain Pipe", "喷泉水管", "噴泉水管", "Tuyau de fontaine", "Brunnenrohr", "噴水のパイプ", "분수 파이프"),
    3105: ("Builder's Star", "工匠之星", "工匠之星", "Étoile du bâtisseur", "Baumeisterstern", "職人の星", "장인의 별"),
    3201: ("Catapult Parts", "投石车零件", "投石車零件", "Pièces de catapulte", "Katapultteile", "投石機の部品", "투석기 부품"),
    3202: ("Pumpkin Shot", "南瓜弹", "南瓜彈", "Boulet citrouille", "Kürbisgeschoss", "かぼちゃ弾", "호박 포탄"),
    3203: ("Victory Medal", "胜利奖牌", "勝利獎牌", "Médaille de victoire", "Siegesmedaille", "勝利のメダル", "승리 메달"),
}

# Collection groups: key = group type; (name, description).
CHAIN_TEXTS = {
    1: (("Garden", "花园", "花園", "Jardin", "Garten", "ガーデン", "정원"),
        ("Grow seedlings into a shady oak.", "把幼苗养成一棵大橡树。", "把幼苗養成一棵大橡樹。", "Fais pousser un grand chêne.", "Zieh aus Setzlingen eine Eiche.", "芽を育てて大きな木に。", "새싹을 키워 참나무로!")),
    2: (("Bakery", "面包房", "麵包房", "Boulangerie", "Bäckerei", "ベーカリー", "빵집"),
        ("From wheat to a party cake.", "从小麦做到生日蛋糕。", "從小麥做到生日蛋糕。", "Du blé au gâteau de fête.", "Vom Weizen zur Festtorte.", "小麦からケーキまで。", "밀에서 파티 케이크까지.")),
    3: (("Houses", "房屋", "房屋", "Maisons", "Häuser", "おうち", "집"),
        ("Stack rocks into a whole village.", "把石头建成一座村庄。", "把石頭建成一座村莊。", "Des cailloux à tout un village.", "Aus Steinen wird ein Dorf.", "石から村をつくろう。", "돌로 마을을 지어요.")),
    4: (("Orchard", "果园", "果園", "Verger", "Obstgarten", "果樹園", "과수원"),
        ("Sweet fruit, bigger and bigger.", "水果越合越大！", "水果越合越大！", "Des fruits toujours plus gros.", "Obst, immer größer.", "どんどん大きな果物に。", "점점 커지는 과일!")),
    5: (("Farmyard", "农场", "農場", "Basse-cour", "Hühnerhof", "ファーム", "농장"),
        ("Hatch an egg into a proud peacock.", "把鸡蛋孵成骄傲的孔雀。", "把雞蛋孵成驕傲的孔雀。", "D'un œuf à un fier paon.", "Vom Ei zum stolzen Pfau.", "たまごからクジャクへ。", "달걀이 멋진 공작으로!")),
    6: (("Treasure", "宝藏", "寶藏", "Trésor", "Schatz", "おたから", "보물"),
        ("Merge coins, then pick them up for gold.", "合成金币，拾取获得金币。", "合成金幣，拾取獲得金幣。", "Fusionne, puis ramasse l'or.", "Verbinde Münzen und sammle Gold.", "合成して拾うとゴールドに。", "합치고 주우면 골드!")),
    7: (("Hammers", "锤子", "鎚子", "Marteaux", "Hämmer", "ハンマー", "망치"),
        ("Tap the hammer to get a hammer booster.", "点击锤子获得锤子道具。", "點擊鎚子獲得鎚子道具。", "Touche le marteau : bonus marteau.", "Tippe den Hammer: Hammer-Booster.", "ハンマーをタップでハンマーGET。", "망치를 누르면 망치 부스터!")),
    8: (("Clocks", "时钟", "時鐘", "Horloges", "Uhren", "時計", "시계"),
        ("Tap the clock to get extra time.", "点击闹钟获得加时道具。", "點擊鬧鐘獲得加時道具。", "Touche le réveil : du temps en plus.", "Tippe den Wecker: mehr Zeit.", "時計をタップで時間追加。", "자명종을 누르면 시간 추가!")),
    9: (("Boxes", "箱子", "箱子", "Boîtes", "Kisten", "箱", "상자"),
        ("Tap a box to see what's inside.", "点击箱子看看里面有什么。", "點擊箱子看看裡面有什麼。", "Touche une boîte pour l'ouvrir.", "Tippe eine Kiste an.", "箱をタップして中身をGET。", "상자를 눌러 열어 봐요.")),
    10: (("Town Helpers", "小镇帮手", "小鎮幫手", "Aides de la ville", "Stadthelfer", "町のお助け", "마을 도우미"),
         ("Tap them to repair the town and chase the goblin.", "点击它们修复小镇、赶走哥布林。", "點擊它們修復小鎮、趕走哥布林。", "Répare la ville et chasse le gobelin.", "Repariere die Stadt, vertreib den Kobold.", "タップで町を直しゴブリンを追い払おう。", "눌러서 마을을 고치고 고블린을 쫓아요.")),
}

AREAS = {
    1: ("Meadow Lane", "草地小巷", "草地小巷", "Allée des Prés", "Wiesenweg", "草原通り", "초원 골목"),
    2: ("Harbour Bay", "港湾", "港灣", "Baie du Port", "Hafenbucht", "港の入り江", "항구 만"),
}

TASKS = {
    101: ("Repair the old well", "修好老水井", "修好老水井", "Répare le vieux puits", "Repariere den alten Brunnen", "古い井戸を直す", "낡은 우물 고치기"),
    102: ("Chase away the mole", "赶走鼹鼠", "趕走鼴鼠", "Chasse la taupe", "Verjage den Maulwurf", "モグラを追い払う", "두더지 쫓아내기"),
    103: ("Fix the little bridge", "修好小桥", "修好小橋", "Répare le petit pont", "Repariere die kleine Brücke", "小さな橋を直す", "작은 다리 고치기"),
    104: ("Shoo the crow", "赶走乌鸦", "趕走烏鴉", "Chasse le corbeau", "Verscheuche die Krähe", "カラスを追い払う", "까마귀 쫓아내기"),
    105: ("Get the windmill turning", "让风车转起来", "讓風車轉起來", "Fais tourner le moulin", "Bring die Mühle zum Drehen", "風車を回す", "풍차 돌리기"),
    106: ("Fix the old catapult", "修好旧投石车", "修好舊投石車", "Répare la vieille catapulte", "Repariere das alte Katapult", "古い投石機を直す", "낡은 투석기 고치기"),
    107: ("Restore the fountain", "修复喷泉", "修復噴泉", "Restaure la fontaine", "Repariere den Springbrunnen", "噴水を直す", "분수 복원하기"),
    108: ("Drive out the goblin", "赶走哥布林", "趕走哥布林", "Chasse le gobelin", "Vertreibe den Kobold", "ゴブリンを追い出す", "고블린 몰아내기"),
    109: ("Grow a tulip", "种出一朵郁金香", "種出一朵鬱金香", "Fais pousser une tulipe", "Lass eine Tulpe wachsen", "チューリップを育てる", "튤립 키우기"),
    110: ("Bake 2 croissants", "烤 2 个可颂", "烤 2 個可頌", "Cuis 2 croissants", "Backe 2 Croissants", "クロワッサンを2個焼く", "크루아상 2개 굽기"),
    111: ("Build a cottage", "盖一座小屋", "蓋一座小屋", "Construis un cottage", "Baue ein Landhaus", "コテージを建てる", "오두막 짓기"),
    112: ("Pick 2 peaches", "摘 2 个桃子", "摘 2 個桃子", "Cueille 2 pêches", "Pflücke 2 Pfirsiche", "桃を2個摘む", "복숭아 2개 따기"),
    201: ("Clean up the pier", "清理码头", "清理碼頭", "Nettoie le quai", "Räume den Steg auf", "桟橋を片づける", "부두 청소하기"),
    202: ("Repair the lighthouse", "修好灯塔", "修好燈塔", "Répare le phare", "Repariere den Leuchtturm", "灯台を直す", "등대 고치기"),
    203: ("Open the fish market", "开张鱼市", "開張魚市", "Ouvre le marché aux poissons", "Eröffne den Fischmarkt", "魚市場を開く", "수산 시장 열기"),
    204: ("Welcome the first ship", "迎接第一艘船", "迎接第一艘船", "Accueille le premier bateau", "Empfange das erste Schiff", "最初の船を迎える", "첫 배 맞이하기"),
}

SPEAKERS = {
    1: ("Pip", "皮普", "皮普", "Pip", "Pip", "ピップ", "핍"),
    2: ("Hana", "花奈", "花奈", "Hana", "Hana", "ハナ", "하나"),
    3: ("Mayor Bun", "包包镇长", "包包鎮長", "Maire Brioche", "Bürgermeister Bun", "バン町長", "번 시장"),
    4: ("Grub", "格鲁布", "格魯布", "Grub", "Grub", "グラブ", "그럽"),
}

# Stories: id -> list of (speaker, line texts).
STORIES = {
    1000: [
        (2, ("Meadow Lane... it used to be the prettiest street in town.", "草地小巷……曾经是镇上最美的街道。", "草地小巷……曾經是鎮上最美的街道。", "L'allée des Prés... c'était la plus jolie rue de la ville.", "Der Wiesenweg ... einst die schönste Straße der Stadt.", "草原通り……昔は町一番きれいな通りだったのに。", "초원 골목… 예전엔 마을에서 제일 예쁜 거리였는데.")),
        (4, ("Hehe! Now it's MY lane. And the mayor is my guest!", "嘿嘿！现在这是我的地盘，镇长也归我了！", "嘿嘿！現在這是我的地盤，鎮長也歸我了！", "Héhé ! Maintenant c'est MA rue. Et le maire est mon invité !", "Hehe! Jetzt ist das MEIN Weg. Und der Bürgermeister mein Gast!", "へへっ！ここはもうオレさまの通り。町長もいただいたぜ！", "헤헤! 이제 여긴 내 골목이야. 시장도 내 손님이지!")),
        (3, ("Help! Somebody, please help!", "救命！谁来帮帮我！", "救命！誰來幫幫我！", "À l'aide ! Quelqu'un, aidez-moi !", "Hilfe! Bitte helft mir!", "たすけてー！だれかー！", "살려 줘요! 누가 좀 도와줘요!")),
        (1, ("Don't worry, Hana. Win levels in your shop and I'll turn the goods into magic boxes.", "别担心，花奈。在小店里过关，我会把货物变成魔法箱子。", "別擔心，花奈。在小店裡過關，我會把貨物變成魔法箱子。", "Pas de panique, Hana. Gagne des niveaux et je changerai tes marchandises en boîtes magiques.", "Keine Sorge, Hana. Gewinne Level im Laden, und ich zaubere Kisten daraus.", "心配しないで、ハナ。お店でレベルをクリアすれば、商品を魔法の箱に変えてあげる。", "걱정 마, 하나. 가게에서 레벨을 깨면 물건을 마법 상자로 바꿔 줄게.")),
        (2, ("Then let's fix Meadow Lane together!", "那我们一起修好草地小巷吧！", "那我們一起修好草地小巷吧！", "Alors réparons l'allée des Prés ensemble !", "Dann reparieren wir den Wiesenweg zusammen!", "じゃあ一緒に草原通りを直そう！", "그럼 같이 초원 골목을 고쳐요!")),
    ],
    1001: [
        (1, ("Listen! Fresh water in the well again.", "听！井里又有清水了。", "聽！井裡又有清水了。", "Écoute ! De l'eau fraîche dans le puits.", "Hör mal! Wieder frisches Wasser im Brunnen.", "聞いて！井戸にまたきれいな水が。", "들어 봐! 우물에 다시 맑은 물이 차.")),
        (2, ("But who is digging holes in the garden?", "可是谁在花园里挖洞？", "可是誰在花園裡挖洞？", "Mais qui creuse des trous dans le jardin ?", "Aber wer buddelt Löcher in den Garten?", "でも、庭に穴を掘ってるのはだれ？", "그런데 누가 정원에 구멍을 파는 거지?")),
    ],
    1002: [
        (2, ("Off you go, mole! Dig somewhere else.", "走开吧，鼹鼠！去别处挖吧。", "走開吧，鼴鼠！去別處挖吧。", "Ouste, la taupe ! Va creuser ailleurs.", "Husch, Maulwurf! Buddel woanders.", "あっちへ行って、モグラさん！", "저리 가, 두더지야! 다른 데서 파렴.")),
        (1, ("Now we can cross the stream. The bridge needs planks!", "现在可以过河了，小桥需要木板！", "現在可以過河了，小橋需要木板！", "On peut traverser le ruisseau. Le pont a besoin de planches !", "Jetzt zum Bach. Die Brücke braucht Bretter!", "次は小川へ。橋には板が必要だよ！", "이제 개울을 건너자. 다리에 널빤지가 필요해!")),
    ],
    1003: [
        (2, ("The bridge is as good as new!", "小桥焕然一新！", "小橋煥然一新！", "Le pont est comme neuf !", "Die Brücke ist wie neu!", "橋が新品みたい！", "다리가 새것 같아!")),
        (1, ("Careful, a crow is guarding the seeds over there.", "小心，那边有只乌鸦守着种子。", "小心，那邊有隻烏鴉守著種子。", "Attention, un corbeau garde les graines là-bas.", "Vorsicht, dort bewacht eine Krähe die Samen.", "気をつけて、あそこでカラスが種を見張ってる。", "조심해, 저기서 까마귀가 씨앗을 지키고 있어.")),
    ],
    1004: [
        (2, ("Shoo! And don't come back!", "嘘！别再回来了！", "噓！別再回來了！", "Ouste ! Et ne reviens pas !", "Husch! Und komm nicht wieder!", "しっしっ！もう来ないでね！", "훠이! 다시 오지 마!")),
        (3, ("Is someone there? The goblin took me to his tower!", "有人吗？哥布林把我关在他的塔里！", "有人嗎？哥布林把我關在他的塔裡！", "Il y a quelqu'un ? Le gobelin m'a enfermé dans sa tour !", "Ist da jemand? Der Kobold hält mich in seinem Turm fest!", "だれか！ゴブリンの塔に閉じこめられてるんだ！", "거기 누구 있어요? 고블린이 날 탑에 가뒀어요!")),
    ],
    1005: [
        (1, ("The windmill turns again! Flour for the whole lane.", "风车又转起来了！整条巷子都有面粉了。", "風車又轉起來了！整條巷子都有麵粉了。", "Le moulin tourne ! De la farine pour toute la rue.", "Die Mühle dreht sich! Mehl für alle.", "風車がまた回った！通りじゅうに小麦粉だ。", "풍차가 다시 돌아! 골목 전체에 밀가루가 생겼어.")),
        (2, ("I saw an old catapult behind it. Could it reach the tower?", "后面有台旧投石车，能打到塔吗？", "後面有台舊投石車，能打到塔嗎？", "Il y a une vieille catapulte derrière. Elle atteindrait la tour ?", "Dahinter steht ein altes Katapult. Reicht es bis zum Turm?", "裏に古い投石機が。塔まで届くかな？", "뒤에 낡은 투석기가 있어. 탑까지 닿을까?")),
    ],
    1006: [
        (1, ("Catapult fixed! Now we need something to throw.", "投石车修好了！现在需要弹药。", "投石車修好了！現在需要彈藥。", "Catapulte réparée ! Il faut des projectiles.", "Katapult repariert! Jetzt brauchen wir Munition.", "投石機が直った！あとは弾が必要だね。", "투석기 수리 완료! 이제 던질 게 필요해.")),
        (4, ("Ha! You'll never get past me!", "哈！你们休想过我这关！", "哈！你們休想過我這關！", "Ha ! Vous ne passerez jamais !", "Ha! An mir kommt ihr nie vorbei!", "はっ！オレさまは倒せないぞ！", "하! 절대 날 못 지나갈걸!")),
    ],
    1007: [
        (2, ("The fountain sparkles again!", "喷泉又闪闪发光了！", "噴泉又閃閃發光了！", "La fontaine brille de nouveau !", "Der Brunnen glitzert wieder!", "噴水がまたキラキラ！", "분수가 다시 반짝여!")),
        (3, ("Wonderful! Now get me out of here, please!", "太好了！快把我救出去吧！", "太好了！快把我救出去吧！", "Merveilleux ! Sortez-moi d'ici, vite !", "Wunderbar! Jetzt holt mich bitte hier raus!", "すばらしい！さあ、ここから出しておくれ！", "훌륭해요! 이제 날 좀 꺼내 줘요!")),
    ],
    1008: [
        (4, ("Ouch! Pumpkins? Not fair! I'm leaving!", "哎哟！南瓜？太赖皮了！我走了！", "哎喲！南瓜？太賴皮了！我走了！", "Aïe ! Des citrouilles ? Pas juste ! Je m'en vais !", "Autsch! Kürbisse? Unfair! Ich gehe!", "いてっ！かぼちゃなんてずるい！帰る！", "아야! 호박이라니? 반칙이야! 갈래!")),
        (3, ("Thank you, Hana! Meadow Lane is ours again.", "谢谢你，花奈！草地小巷又回来了。", "謝謝你，花奈！草地小巷又回來了。", "Merci, Hana ! L'allée des Prés est à nous.", "Danke, Hana! Der Wiesenweg gehört wieder uns.", "ありがとう、ハナ！草原通りが戻ってきた。", "고마워요, 하나! 초원 골목을 되찾았어요.")),
        (1, ("Next stop: Harbour Bay!", "下一站：港湾！", "下一站：港灣！", "Prochaine étape : la Baie du Port !", "Nächster Halt: Hafenbucht!", "次は港の入り江へ！", "다음은 항구 만으로!")),
    ],
}

# Booster descriptions by PropType 0..6.
BOOSTERS = {
    0: ("Hammer: breaks some goods when the level starts.", "锤子：开局时敲掉一些货物。", "鎚子：開局時敲掉一些貨物。", "Marteau : casse des articles au départ.", "Hammer: zerschlägt zum Start einige Waren.", "ハンマー：開始時に商品をいくつか壊す。", "망치: 시작할 때 물건 몇 개를 부숴요."),
    1: ("Extra time: start the level with 60 more seconds.", "加时：开局多60秒。", "加時：開局多60秒。", "Temps bonus : 60 secondes de plus au départ.", "Extrazeit: 60 Sekunden mehr zum Start.", "時間追加：60秒多くスタート。", "시간 추가: 60초 더 받고 시작해요."),
    2: ("Star buff: double stars for every match.", "星星加倍：每次消除星星翻倍。", "星星加倍：每次消除星星翻倍。", "Étoiles x2 : double d'étoiles à chaque trio.", "Sternenbonus: doppelte Sterne pro Treffer.", "スター2倍：そろえるたびにスター2倍。", "별 두 배: 맞출 때마다 별이 두 배."),
    3: ("Level hammer: clears three matching goods.", "关卡锤：消除三个相同货物。", "關卡鎚：消除三個相同貨物。", "Marteau de niveau : retire trois articles identiques.", "Levelhammer: entfernt drei gleiche Waren.", "レベルハンマー：同じ商品を3つ消す。", "레벨 망치: 같은 물건 세 개를 없애요."),
    4: ("Magic wand: turns goods into the same kind.", "魔法棒：把货物变成同一种。", "魔法棒：把貨物變成同一種。", "Baguette magique : transforme des articles en une même sorte.", "Zauberstab: verwandelt Waren in eine Sorte.", "魔法のつえ：商品を同じ種類に変える。", "마법 지팡이: 물건을 같은 종류로 바꿔요."),
    5: ("Time stop: freezes the clock for 17 seconds.", "时间停止：冻结时间17秒。", "時間停止：凍結時間17秒。", "Arrêt du temps : gèle le chrono 17 secondes.", "Zeitstopp: hält die Uhr 17 Sekunden an.", "タイムストップ：17秒間時計を止める。", "시간 정지: 17초 동안 시계를 멈춰요."),
    6: ("Shuffle: mixes up the goods on the shelves.", "洗牌：打乱货架上的货物。", "洗牌：打亂貨架上的貨物。", "Mélange : mélange les articles des étagères.", "Mischen: mischt die Waren in den Regalen.", "シャッフル：棚の商品を並べ替える。", "섞기: 선반 위 물건을 섞어요."),
}

# Shop titles by product id.
SHOP_TITLES = {
    10: ("Starter Pack", "新手礼包", "新手禮包", "Pack de départ", "Startpaket", "スターターパック", "스타터 팩"),
    20: ("Limited Pack", "限时礼包", "限時禮包", "Pack limité", "Limitiertes Paket", "期間限定パック", "한정 팩"),
    30: ("Small Pack", "小礼包", "小禮包", "Petit pack", "Kleines Paket", "スモールパック", "소형 팩"),
    40: ("Helper Pack", "助手礼包", "助手禮包", "Pack d'aide", "Helferpaket", "お助けパック", "도우미 팩"),
    50: ("Big Pack", "大礼包", "大禮包", "Grand pack", "Großes Paket", "ビッグパック", "대형 팩"),
    60: ("Mega Pack", "超级礼包", "超級禮包", "Méga pack", "Megapaket", "メガパック", "메가 팩"),
    70: ("Royal Pack", "皇家礼包", "皇家禮包", "Pack royal", "Königspaket", "ロイヤルパック", "로열 팩"),
    80: ("Free Gold", "免费金币", "免費金幣", "Or gratuit", "Gratis-Gold", "無料ゴールド", "무료 골드"),
    90: ("Handful of Gold", "一把金币", "一把金幣", "Poignée d'or", "Handvoll Gold", "ひとにぎりのゴールド", "골드 한 줌"),
    100: ("Bag of Gold", "一袋金币", "一袋金幣", "Sac d'or", "Beutel Gold", "ゴールドの袋", "골드 주머니"),
    110: ("Sack of Gold", "一大袋金币", "一大袋金幣", "Grand sac d'or", "Sack Gold", "ゴールドの大袋", "골드 자루"),
    120: ("Chest of Gold", "一箱金币", "一箱金幣", "Coffre d'or", "Truhe Gold", "ゴールドの宝箱", "골드 상자"),
    130: ("Vault of Gold", "金库", "金庫", "Chambre forte", "Goldtresor", "ゴールドの金庫", "골드 금고"),
    140: ("Mountain of Gold", "金山", "金山", "Montagne d'or", "Goldberg", "ゴールドの山", "골드 산"),
}
